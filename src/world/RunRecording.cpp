/*
 * Squeezes car samples into small fixed-size steps and turns a whole run into checksummed bytes
 * and back. PackStep makes a step, while StepPosition and StepRotation undo it for playback.
 * SaveRun encodes once and writes the main file and then its backup; LoadRun tries them in the
 * same order and returns the first that decodes. EncodeRun and DecodeRun have to name the fields
 * in the same order, as the bytes carry no field names.
 */
#include "world/RunRecording.h"

#include "platform/DurableFile.h"
#include "platform/Math.h"
#include "platform/Time.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <system_error>

// The file: "tarmac-run", the format and tuning versions, the level, car, end, final pose, the marks, the
// steps as they lie in memory (little-endian), the runner's tape, then a checksum of every byte before it.

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMagic = "tarmac-run";
// DecodeRun refuses any other number, so a change to the layout of the file needs a new one here.
constexpr std::uint32_t kFormat = 1;
// Far above ten minutes of steps and a long tape; stops a stray huge file from being read.
constexpr std::size_t kMaxFileBytes = 64u << 20;

class Writer {
public:
    // Copies the value's bytes as they lie in memory, so the type passed sets the width in the
    // file; changing a field's type changes the format.
    template <typename T> void put(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        const char* p = reinterpret_cast<const char*>(&value);
        bytes.append(p, sizeof value);
    }
    // The length goes first as four bytes: "Level1" takes 4 + 6 = 10 bytes.
    void text(const std::string& s) {
        put(static_cast<std::uint32_t>(s.size()));
        bytes += s;
    }
    std::string bytes;
};

// Walks through bytes it does not own, so they must outlive it. A read that would run past the end
// returns false, and callers stop there.
class Reader {
public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}
    template <typename T> bool get(T& value) {
        if (rest_.size() < sizeof value) return false;
        // The values follow one another without padding and may be unaligned, so they are copied
        // out and not read through a cast pointer.
        std::memcpy(&value, rest_.data(), sizeof value);
        rest_.remove_prefix(sizeof value);
        return true;
    }
    // The claimed length is held against both the limit and the bytes left before the string is
    // filled.
    bool text(std::string& s, std::size_t most) {
        std::uint32_t n = 0;
        if (!get(n) || n > most || rest_.size() < n) return false;
        s.assign(rest_.data(), n);
        rest_.remove_prefix(n);
        return true;
    }
    bool raw(void* into, std::size_t n) {
        if (rest_.size() < n) return false;
        if (n == 0) return true; // an empty run has no steps to copy into
        std::memcpy(into, rest_.data(), n);
        rest_.remove_prefix(n);
        return true;
    }
    bool done() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

// Maps −1..1 to −32767..32767, so 0.5 becomes 16384. Not-a-number has to go first, since clamp
// lets it through and converting it to an integer is undefined.
std::int16_t unitToShort(float v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<std::int16_t>(platform::roundHalfAway(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

// The same scheme in one byte, −127..127: 0.5 becomes 64.
std::int8_t unitToByte(float v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<std::int8_t>(platform::roundHalfAway(std::clamp(v, -1.0f, 1.0f) * 127.0f));
}

} // namespace

double RunRecording::SecondsAt(std::int32_t step) {
    return static_cast<double>(step) * static_cast<double>(platform::Time::fixedDeltaTime);
}

// With repeated names the first mark wins. The result is optional because step 0 is a valid
// answer.
std::optional<std::int32_t> RunRecording::MarkStep(const std::string& name) const {
    for (const RunMark& mark : marks)
        if (mark.name == name) return mark.step;
    return std::nullopt;
}

RunStep PackStep(platform::Vec3 position, platform::Quat rotation, float wheelSteerDegrees, float steer,
                 float accel, bool handBrake) {
    RunStep s;
    s.x = position.x;
    s.y = position.y;
    s.z = position.z;
    // Unit length keeps each component within −1..1, so the clamp in unitToShort cannot bend the
    // rotation.
    const platform::Quat q = glm::normalize(rotation);
    s.qx = unitToShort(q.x);
    s.qy = unitToShort(q.y);
    s.qz = unitToShort(q.z);
    s.qw = unitToShort(q.w);
    // Stored in half degrees: 30.2 becomes 60.4 and is kept as 60, which is 30 degrees. One byte
    // reaches 63.5 degrees either way.
    const float halfDegrees = std::isfinite(wheelSteerDegrees) ? wheelSteerDegrees * 2.0f : 0.0f;
    s.wheelSteer =
        static_cast<std::int8_t>(platform::roundHalfAway(std::clamp(halfDegrees, -127.0f, 127.0f)));
    s.steer = unitToByte(steer);
    s.accel = unitToByte(accel);
    s.handBrake = handBrake ? 1 : 0;
    return s;
}

platform::Vec3 StepPosition(const RunStep& step) {
    return platform::Vec3(step.x, step.y, step.z);
}

platform::Quat StepRotation(const RunStep& step) {
    // The quaternion's constructor takes w first, unlike the order of the fields in the step.
    const platform::Quat q(static_cast<float>(step.qw) / 32767.0f, static_cast<float>(step.qx) / 32767.0f,
                           static_cast<float>(step.qy) / 32767.0f, static_cast<float>(step.qz) / 32767.0f);
    const float length = glm::length(q);
    // Rounding to shorts leaves the length slightly off 1, so it is restored. A step with four
    // zeros has no direction and yields no rotation instead of a division by zero.
    return length > 1e-3f ? q / length : platform::identityRotation();
}

std::string EncodeRun(const RunRecording& run) {
    Writer w;
    w.bytes.append(kMagic);
    w.put(kFormat);
    w.put(RunRecording::kTuningVersion);
    w.text(run.level);
    w.put(run.car);
    w.put(static_cast<std::uint8_t>(run.won ? 1 : 0));
    w.put(run.endStep);
    for (int i = 0; i < 3; ++i)
        w.put(run.finalPosition[i]);
    for (int i = 0; i < 4; ++i)
        w.put(run.finalRotation[i]);
    w.put(static_cast<std::uint32_t>(run.marks.size()));
    for (const RunMark& mark : run.marks) {
        w.text(mark.name);
        w.put(mark.step);
    }
    w.put(static_cast<std::uint32_t>(run.steps.size()));
    if (!run.steps.empty())
        w.bytes.append(reinterpret_cast<const char*>(run.steps.data()), run.steps.size() * sizeof(RunStep));
    w.text(run.tape);
    // The checksum is computed before put appends it, so it covers everything but itself;
    // DecodeRun cuts off the last eight bytes to match.
    w.put(platform::Checksum64(w.bytes));
    // A member is not moved out by a plain return, so without std::move the whole buffer would be
    // copied.
    return std::move(w.bytes);
}

// Checks the marker, the checksum and the versions before it reads a single field. On failure the
// reason is left in `problem` and no partial run is returned.
std::optional<RunRecording> DecodeRun(std::string_view bytes, std::string& problem) {
    // The minimum length also keeps the subtraction of the checksum's size below from wrapping
    // round.
    if (bytes.size() < kMagic.size() + sizeof(std::uint64_t) || bytes.substr(0, kMagic.size()) != kMagic) {
        problem = "not a recorded run";
        return std::nullopt;
    }
    const std::string_view body = bytes.substr(0, bytes.size() - sizeof(std::uint64_t));
    std::uint64_t stored = 0;
    std::memcpy(&stored, bytes.data() + body.size(), sizeof stored);
    if (stored != platform::Checksum64(body)) {
        problem = "checksum mismatch";
        return std::nullopt;
    }
    Reader r(body.substr(kMagic.size()));
    std::uint32_t format = 0, tuning = 0;
    if (!r.get(format) || !r.get(tuning) || format != kFormat) {
        problem = "format " + std::to_string(format) + ", not " + std::to_string(kFormat);
        return std::nullopt;
    }
    if (tuning != RunRecording::kTuningVersion) {
        problem = "driven with the cars' handling of version " + std::to_string(tuning) + ", not " +
                  std::to_string(RunRecording::kTuningVersion);
        return std::nullopt;
    }
    RunRecording run;
    std::uint8_t won = 0;
    std::uint32_t marks = 0, steps = 0;
    // The first failed read makes `ok` false, and each later read is skipped because of it.
    bool ok = r.text(run.level, 256) && r.get(run.car) && r.get(won) && r.get(run.endStep);
    for (int i = 0; ok && i < 3; ++i)
        ok = r.get(run.finalPosition[i]);
    for (int i = 0; ok && i < 4; ++i)
        ok = r.get(run.finalRotation[i]);
    ok = ok && r.get(marks) && marks <= RunRecording::kMaxSteps;
    for (std::uint32_t i = 0; ok && i < marks; ++i) {
        RunMark mark;
        ok = r.text(mark.name, 256) && r.get(mark.step);
        run.marks.push_back(std::move(mark));
    }
    ok = ok && r.get(steps) && steps <= RunRecording::kMaxSteps;
    if (ok) {
        // The count was held to kMaxSteps just above, so a bad count cannot ask for a huge block
        // of memory.
        run.steps.resize(steps);
        ok = r.raw(run.steps.data(), steps * sizeof(RunStep));
    }
    // Bytes left over after the tape also make the file malformed.
    ok = ok && r.text(run.tape, kMaxFileBytes) && r.done();
    if (!ok) {
        problem = "malformed";
        return std::nullopt;
    }
    run.won = won != 0;
    return run;
}

// "Stunt 01" and "Stunt-01" both lead to Stunt01.run, which is why RunStarted compares the level
// stored inside.
fs::path GhostPath(const fs::path& prefsFile, const std::string& level) {
    // Only letters and digits reach the file name, whatever the level is called.
    std::string name;
    for (char c : level)
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    if (name.empty()) name = "level";
    return platform::FolderOf(prefsFile) / "ghosts" / (name + ".run");
}

// Returns an empty string on success, otherwise the reason. If the main file fails, the previous
// backup is not touched.
std::string SaveRun(const fs::path& file, const RunRecording& run) {
    std::error_code ec;
    fs::create_directories(platform::FolderOf(file), ec);
    if (ec) return "creating folder " + platform::FolderOf(file).string() + ": " + ec.message();
    const std::string bytes = EncodeRun(run);
    std::string problem = platform::WriteDurably(file, bytes);
    // The copy is refreshed only once the main file is safely in place.
    if (problem.empty()) problem = platform::WriteDurably(platform::WithSuffix(file, ".bak"), bytes);
    return problem;
}

std::optional<RunRecording> LoadRun(const fs::path& file,
                                    const std::function<void(const std::string&)>& report) {
    const fs::path backup = platform::WithSuffix(file, ".bak");
    for (const fs::path& candidate : {file, backup}) {
        const platform::FileRead read = platform::ReadWholeFile(candidate, kMaxFileBytes);
        // A level that has no ghost yet is normal, so a missing file is passed over without a
        // report.
        if (read.status == platform::FileRead::Status::Missing) continue;
        // Holds the read error at first; when the read went well, DecodeRun puts its own reason
        // here.
        std::string problem = read.problem;
        if (read.status == platform::FileRead::Status::Ok)
            if (std::optional<RunRecording> run = DecodeRun(read.bytes, problem)) return run;
        if (report)
            report("ghost: " + candidate.string() + " is unusable (" + problem + "); " +
                   platform::SetAside(candidate));
    }
    return std::nullopt;
}
