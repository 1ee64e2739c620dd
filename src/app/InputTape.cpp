/*
 * Writes a run's input as one flat byte string and reads it back step by step. The tape starts
 * with a marker line, the scene name and the preference bytes; after that come entries of one
 * letter and its fields, for preference values, placements and whole input frames. Nothing in an
 * entry gives its total length, so the reader must take the fields in exactly the order and widths
 * the writer used. A tape that grows too large is dropped whole, and a damaged one ends the replay
 * at the entry that cannot be read.
 */
#include "app/InputTape.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace {

constexpr std::string_view kMagic = "tarmac-tape 1\n";

// Copies the value's bytes as they lie in memory, so byte order and struct layout are those of the
// machine that wrote the tape.
template <typename T> void put(std::string& out, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The length goes first as four bytes, so text may hold zero bytes or newlines: "ab" takes 6
// bytes.
void putText(std::string& out, const std::string& text) {
    put(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

void putVec(std::string& out, platform::Vec3 v) {
    put(out, v.x);
    put(out, v.y);
    put(out, v.z);
}

// Reads through a reference to the caller's view, so each read also moves the caller forward. Once
// `ok` turns false it stays so, which lets callers read several fields and check once at the end.
class Cursor {
public:
    explicit Cursor(std::string_view& rest) : rest_(rest) {}
    template <typename T> T get() {
        T value{};
        if (rest_.size() < sizeof value) {
            ok = false;
            return value;
        }
        // Copied rather than cast, because a field can start at any offset and need not be aligned
        // for its type.
        std::memcpy(&value, rest_.data(), sizeof value);
        rest_.remove_prefix(sizeof value);
        return value;
    }
    std::string text() {
        const auto n = get<std::uint32_t>();
        if (!ok || rest_.size() < n) {
            ok = false;
            return {};
        }
        std::string s(rest_.substr(0, n));
        rest_.remove_prefix(n);
        return s;
    }
    platform::Vec3 vec() {
        // Separate declarations fix the reading order x, y, z; as arguments of one call they could
        // be evaluated in any order.
        const float x = get<float>(), y = get<float>(), z = get<float>();
        return platform::Vec3(x, y, z);
    }
    bool ok = true;

private:
    std::string_view& rest_;
};

} // namespace

// Drops whatever was taped before and lifts an earlier give-up, so recording starts afresh.
void InputTape::begin(const std::string& scene, const std::string& prefsBytes) {
    givenUp_ = false;
    bytes_.assign(kMagic);
    putText(bytes_, scene);
    putText(bytes_, prefsBytes);
}

void InputTape::prefInt(const std::string& key, int value) {
    if (givenUp_) return;
    bytes_ += 'P';
    putText(bytes_, key);
    put(bytes_, value);
}

void InputTape::prefFloat(const std::string& key, float value) {
    if (givenUp_) return;
    bytes_ += 'F';
    putText(bytes_, key);
    put(bytes_, value);
}

void InputTape::place(const std::string& tag, platform::Vec3 at) {
    if (givenUp_) return;
    bytes_ += 'L';
    putText(bytes_, tag);
    putVec(bytes_, at);
}

void InputTape::frame(const platform::Input& in, float dt) {
    if (givenUp_) return;
    bytes_ += 'I';
    put(bytes_, dt);
    put(bytes_, static_cast<std::uint16_t>(in.touches.size()));
    for (const platform::Touch& t : in.touches) {
        put(bytes_, static_cast<std::int32_t>(t.fingerId));
        put(bytes_, t.position.x);
        put(bytes_, t.position.y);
        put(bytes_, t.deltaPosition.x);
        put(bytes_, t.deltaPosition.y);
        put(bytes_, static_cast<std::uint8_t>(t.phase));
    }
    // Bits 0-2 are buttons held, 3-5 pressed, 6-8 released, and 9-12 the four switches. Button 0
    // both held and pressed gives 1 + 8 = 9.
    std::uint16_t flags = 0;
    for (int b = 0; b < 3; ++b) {
        flags |= static_cast<std::uint16_t>(in.mouseHeld[b] << b);
        flags |= static_cast<std::uint16_t>(in.mouseDown[b] << (3 + b));
        flags |= static_cast<std::uint16_t>(in.mouseUp[b] << (6 + b));
    }
    flags |= static_cast<std::uint16_t>(in.multiTouchEnabled << 9);
    flags |= static_cast<std::uint16_t>(in.motionSensor << 10);
    flags |= static_cast<std::uint16_t>(in.motionWanted << 11);
    flags |= static_cast<std::uint16_t>(in.simulateMouseWithTouches << 12);
    put(bytes_, flags);
    put(bytes_, in.mousePosition.x);
    put(bytes_, in.mousePosition.y);
    for (const std::set<std::string>* keys : {&in.keysDown, &in.keysHeld}) {
        put(bytes_, static_cast<std::uint16_t>(keys->size()));
        for (const std::string& k : *keys)
            putText(bytes_, k);
    }
    put(bytes_, static_cast<std::uint16_t>(in.analog.size()));
    for (const auto& [name, value] : in.analog) {
        putText(bytes_, name);
        put(bytes_, value);
    }
    putVec(bytes_, in.acceleration);
    put(bytes_, static_cast<std::int32_t>(in.screenWidth));
    put(bytes_, static_cast<std::int32_t>(in.screenHeight));
    put(bytes_, in.pixelsPerPoint);
    put(bytes_, in.safeInsets);
    put(bytes_, static_cast<std::int32_t>(in.primaryFinger));
    // The size is checked only here, after a complete frame, so the tape can pass the limit for a
    // moment before it is dropped.
    bound();
}

// Past the limit the tape is emptied, not truncated, and later entries are ignored until `begin`.
void InputTape::bound() {
    if (bytes_.size() <= kMaxBytes) return;
    givenUp_ = true;
    // Swapping with an empty string hands the memory back, where clear() would usually keep the
    // capacity.
    std::string().swap(bytes_);
}

std::optional<TapePlayer> TapePlayer::open(std::string_view bytes, std::string& problem) {
    if (bytes.substr(0, kMagic.size()) != kMagic) {
        problem = "the recording holds no input tape";
        return std::nullopt;
    }
    TapePlayer player;
    // The player keeps a view, not a copy, so the caller's bytes must outlive it.
    player.rest_ = bytes.substr(kMagic.size());
    Cursor c(player.rest_);
    player.scene_ = c.text();
    player.prefs_ = c.text();
    if (!c.ok) {
        problem = "the input tape is cut short";
        return std::nullopt;
    }
    return player;
}

// Takes one entry off the front of the tape. At the end it returns a default step, and goes on
// doing so if called again.
TapePlayer::Step TapePlayer::next() {
    Step step;
    if (rest_.empty()) return step;
    const char op = rest_.front();
    rest_.remove_prefix(1);
    Cursor c(rest_);
    using K = Step::Kind;
    if (op == 'P') {
        step.kind = K::PrefInt;
        step.name = c.text();
        step.intValue = c.get<int>();
    } else if (op == 'F') {
        step.kind = K::PrefFloat;
        step.name = c.text();
        step.floatValue = c.get<float>();
    } else if (op == 'L') {
        step.kind = K::Place;
        step.name = c.text();
        step.at = c.vec();
    } else if (op == 'I') {
        step.kind = K::Frame;
        step.dt = c.get<float>();
        platform::Input& in = step.input;
        const auto touches = c.get<std::uint16_t>();
        // Checking `ok` here stops the loop at the first failed read, so a damaged count cannot
        // add thousands of empty touches.
        for (std::uint16_t i = 0; c.ok && i < touches; ++i) {
            platform::Touch t;
            t.fingerId = c.get<std::int32_t>();
            t.position.x = c.get<float>();
            t.position.y = c.get<float>();
            t.deltaPosition.x = c.get<float>();
            t.deltaPosition.y = c.get<float>();
            // The remainder keeps a damaged byte within 0-4: 7 becomes 2, while 0-4 come back
            // unchanged.
            t.phase = static_cast<platform::TouchPhase>(c.get<std::uint8_t>() % 5);
            in.touches.push_back(t);
        }
        const auto flags = c.get<std::uint16_t>();
        for (int b = 0; b < 3; ++b) {
            in.mouseHeld[b] = (flags >> b) & 1;
            in.mouseDown[b] = (flags >> (3 + b)) & 1;
            in.mouseUp[b] = (flags >> (6 + b)) & 1;
        }
        in.multiTouchEnabled = (flags >> 9) & 1;
        in.motionSensor = (flags >> 10) & 1;
        in.motionWanted = (flags >> 11) & 1;
        in.simulateMouseWithTouches = (flags >> 12) & 1;
        in.mousePosition.x = c.get<float>();
        in.mousePosition.y = c.get<float>();
        for (std::set<std::string>* keys : {&in.keysDown, &in.keysHeld}) {
            const auto n = c.get<std::uint16_t>();
            for (std::uint16_t i = 0; c.ok && i < n; ++i)
                keys->insert(c.text());
        }
        const auto analog = c.get<std::uint16_t>();
        for (std::uint16_t i = 0; c.ok && i < analog; ++i) {
            std::string name = c.text();
            in.analog[name] = c.get<float>();
        }
        in.acceleration = c.vec();
        in.screenWidth = c.get<std::int32_t>();
        in.screenHeight = c.get<std::int32_t>();
        in.pixelsPerPoint = c.get<float>();
        in.safeInsets = c.get<platform::SafeInsets>();
        in.primaryFinger = c.get<std::int32_t>();
    } else {
        c.ok = false;
    }
    if (!c.ok) {
        // Without entry lengths there is no way to find the next entry, so the rest is discarded.
        // The half-filled step is reset too; the caller sees Damaged once, then the end of the
        // tape.
        rest_ = {};
        step = Step{};
        step.kind = K::Damaged;
    }
    return step;
}
