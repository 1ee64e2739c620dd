// The real game killed while it saves progress, and the real game unable to save at all.

#include "platform/DurableFile.h"
#include "platform/PreferenceStore.h"
#include "support/AsNobody.h"
#include "support/Sanitizers.h"
#include "support/TestEngine.h"
#include "world/RunRecording.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <numeric>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The game started headless with its output on a pipe (and, when given, its script on another).
struct Game {
    pid_t pid = -1;
    int out = -1; // read end of its standard output
};

// Starts `tarmac --headless ARGS`. In the child, before exec: `beforeExec` (it must only make system calls,
// and returns false to give up). Every pipe is close-on-exec so that games started from other threads hold
// none of them.
Game startGame(const std::vector<std::string>& args, const std::optional<std::string>& stdinText,
               const std::function<bool()>& beforeExec = {}) {
    std::vector<std::string> all = {TARMAC_BINARY, "--headless"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2], in[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0) return {};
    if (stdinText && ::pipe2(in, O_CLOEXEC) != 0) return {};
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(stdinText ? in[0] : devNull, 0);
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        if (beforeExec && !beforeExec()) ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(devNull);
    if (stdinText) {
        ::close(in[0]);
        // A short script fits in the pipe; the game reads it whole before its first frame.
        const char* p = stdinText->data();
        std::size_t left = stdinText->size();
        while (left > 0) {
            const ssize_t n = ::write(in[1], p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ::close(in[1]);
    }
    return Game{pid, out[0]};
}

// Reads whole lines from a pipe.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}
    // The next line, or none at the end of the output.
    std::optional<std::string> next() {
        for (;;) {
            const std::size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            char chunk[4096];
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

private:
    int fd_;
    std::string buffer_;
};

int checkOf(int counter) {
    return counter * 7 + 3;
}

// A script that saves `count` steps of progress after `from`, one step a frame, and after each frame prints
// "inspect: ackN": the engine writes a frame's preferences out at its end, so that line means step N is on
// disk.
std::string progressScript(int from, int count) {
    std::ostringstream s;
    for (int c = from + 1; c <= from + count; ++c)
        s << "pref int killCounter " << c << "\npref int killCheck " << checkOf(c) << "\npref float killHalf "
          << c * 0.5f << "\nframes 1\ninspect ack" << c << "\n";
    return s.str();
}

// One folder of kills in a row: each game continues from what the last one left on disk. Returns what went
// wrong, or nothing.
std::optional<std::string> killRepeatedly(const fs::path& folder, int rounds, std::uint32_t seed,
                                          int& midSave) {
    const fs::path file = folder / "prefs.txt";
    const fs::path script = folder / "script.txt";
    std::mt19937 rng(seed);
    constexpr int kSteps = 400;
    int onDisk = 0;
    for (int round = 0; round < rounds; ++round) {
        const std::string where = folder.filename().string() + " round " + std::to_string(round) + ": ";
        std::ofstream(script) << progressScript(onDisk, kSteps);
        // Killed after 1 to 40 acknowledged steps and then up to 4 ms more: before, inside or after a save.
        const int killAfter = std::uniform_int_distribution<int>(1, 40)(rng);
        const int extraMicros = std::uniform_int_distribution<int>(0, 4000)(rng);
        Game game = startGame({"--prefs", file.string(), script.string()}, std::nullopt);
        if (game.pid < 0) return where + "cannot start the game";
        LineReader lines(game.out);
        int acknowledged = onDisk, acks = 0;
        auto noteAck = [&](const std::string& line) {
            const std::size_t at = line.find(" inspect: ack");
            if (at == std::string::npos) return;
            acknowledged = std::stoi(line.substr(at + 13));
            ++acks;
        };
        while (acks < killAfter) {
            std::optional<std::string> line = lines.next();
            if (!line) break;
            noteAck(*line);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(extraMicros));
        ::kill(game.pid, SIGKILL);
        // Lines already printed were printed after their save.
        while (std::optional<std::string> line = lines.next())
            noteAck(*line);
        ::close(game.out);
        int status = 0;
        ::waitpid(game.pid, &status, 0);
        if (!WIFSIGNALED(status))
            return where + "the game ended on its own, status " + std::to_string(status);
        if (acks < killAfter)
            return where + "the game printed only " + std::to_string(acks) + " acknowledgements";

        // A save's temporary file left behind: the kill came inside that save.
        if (fs::exists(folder / "prefs.txt.tmp")) ++midSave;
        std::vector<std::string> errors;
        platform::PreferenceStore store(file, [&](const std::string& line) { errors.push_back(line); });
        if (!errors.empty()) return where + "the store reported on load: " + errors.front();
        const int counter = store.getInt("killCounter");
        if (counter < acknowledged)
            return where + "step " + std::to_string(acknowledged) + " was acknowledged but " +
                   std::to_string(counter) + " is on disk";
        if (counter > onDisk + kSteps)
            return where + "a step never written is on disk: " + std::to_string(counter);
        if (store.getInt("killCheck") != checkOf(counter) || store.getFloat("killHalf") != counter * 0.5f)
            return where + "the values of one step do not belong together at step " + std::to_string(counter);
        onDisk = counter;
    }
    return std::nullopt;
}

// Runs `kill` in `folders` folders side by side, each with its own seed; expects no problem in any, and
// returns how many kills came inside a save.
using KillRun = std::optional<std::string> (*)(const fs::path& folder, int rounds, std::uint32_t seed,
                                               int& midSave);
int killSideBySide(const fs::path& root, const std::string& prefix, int folders, int rounds,
                   std::uint32_t seedStep, KillRun kill) {
    std::vector<std::optional<std::string>> problems(static_cast<std::size_t>(folders));
    std::vector<int> midSave(static_cast<std::size_t>(folders), 0);
    std::vector<std::thread> workers;
    for (int i = 0; i < folders; ++i) {
        const fs::path folder = root / (prefix + std::to_string(i));
        fs::create_directories(folder);
        const auto at = static_cast<std::size_t>(i);
        workers.emplace_back([&problems, &midSave, folder, at, rounds, seedStep, kill] {
            problems[at] = kill(folder, rounds, seedStep * static_cast<std::uint32_t>(at + 1), midSave[at]);
        });
    }
    for (std::thread& w : workers)
        w.join();
    for (const std::optional<std::string>& p : problems)
        EXPECT_FALSE(p) << *p;
    return std::accumulate(midSave.begin(), midSave.end(), 0);
}

TEST(CrashSafetyTest, GameKilledWhileSavingNeverLosesOrDamagesProgress) {
    TempDir dir;
    // Starting the game costs most of a round, so several folders are killed side by side. Under the
    // sanitizers a start costs about a second, so there each folder is killed fewer times (48 kills in all,
    // about a quarter inside a save) to stay within a minute on two cores; the optimised build kills 200
    // times.
    constexpr int kFolders = 8;
    constexpr int kRounds = kSanitizedBuild ? 6 : 25;
    const int midSave = killSideBySide(dir.path, "saves", kFolders, kRounds, 7919u, killRepeatedly);
    // How many kills came inside a save, for the record: it depends on the machine's timing.
    RecordProperty("killedInsideSave", midSave);
}

// A stunt course recorded again and again into its ghost's file, one recording a frame, each acknowledged
// once it is on disk; killed now and then. Returns what went wrong, or nothing.
std::optional<std::string> killWhileSavingGhosts(const fs::path& folder, int rounds, std::uint32_t seed,
                                                 int& midSave) {
    const fs::path ghost = GhostPath(folder / "prefs.txt", "StuntScene01");
    const fs::path script = folder / "script.txt";
    std::mt19937 rng(seed);
    std::size_t onDisk = 0; // steps in the last recording known to be on disk
    for (int round = 0; round < rounds; ++round) {
        const std::string where = folder.filename().string() + " round " + std::to_string(round) + ": ";
        {
            std::ofstream s(script);
            for (int i = 0; i < 300; ++i)
                s << "frames 1\nrecord " << ghost.string() << "\n";
        }
        const int killAfter = std::uniform_int_distribution<int>(1, 30)(rng);
        const int extraMicros = std::uniform_int_distribution<int>(0, 4000)(rng);
        Game game = startGame(
            {"--prefs", (folder / "prefs.txt").string(), "--scene", "StuntScene01", script.string()},
            std::nullopt);
        if (game.pid < 0) return where + "cannot start the game";
        LineReader lines(game.out);
        int acks = 0;
        std::size_t acknowledged = onDisk;
        auto noteAck = [&](const std::string& line) {
            const std::size_t at = line.find(" steps)");
            if (line.find(" record: ") == std::string::npos || at == std::string::npos) return;
            const std::size_t from = line.rfind(' ', at - 1) + 1;
            acknowledged = std::stoul(line.substr(from, at - from));
            ++acks;
        };
        while (acks < killAfter) {
            std::optional<std::string> line = lines.next();
            if (!line) break;
            noteAck(*line);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(extraMicros));
        ::kill(game.pid, SIGKILL);
        while (std::optional<std::string> line = lines.next())
            noteAck(*line);
        ::close(game.out);
        int status = 0;
        ::waitpid(game.pid, &status, 0);
        if (acks < killAfter) return where + "the game printed only " + std::to_string(acks) + " recordings";
        if (fs::exists(platform::WithSuffix(ghost, ".tmp")) ||
            fs::exists(platform::WithSuffix(platform::WithSuffix(ghost, ".bak"), ".tmp")))
            ++midSave;
        std::vector<std::string> said;
        const std::optional<RunRecording> run =
            LoadRun(ghost, [&](const std::string& l) { said.push_back(l); });
        if (!said.empty()) return where + "the ghost was damaged: " + said.front();
        if (!run) return where + "the ghost is gone";
        // Each game starts the course afresh, so its recordings only grow within the round.
        if (run->steps.size() < acknowledged)
            return where + "a recording of " + std::to_string(acknowledged) + " steps was acknowledged but " +
                   std::to_string(run->steps.size()) + " are on disk";
        onDisk = 0;
    }
    return std::nullopt;
}

TEST(CrashSafetyTest, GameKilledWhileSavingAGhostNeverLosesThePreviousOne) {
    TempDir dir;
    constexpr int kFolders = 4;
    constexpr int kRounds = kSanitizedBuild ? 4 : 12;
    RecordProperty("killedInsideGhostSave",
                   killSideBySide(dir.path, "ghosts", kFolders, kRounds, 104729u, killWhileSavingGhosts));
}

// Where the game cannot save: a read-only folder, and a file size limit of nothing standing in for a full
// disk. (The store clears a leftover temporary file when it loads, so the full device linked in under that
// name, as the store's own tests do, cannot be set up before the game starts.)
struct Unsaveable {
    const char* name;
    std::function<void(const fs::path& folder)> prepare; // run here, before the game starts
    bool noFileSize;                                     // the game runs under a file size limit of 0
    const char* reason;
};

TEST(CrashSafetyTest, GameThatCannotSaveSaysSoOnceAndPlaysOn) {
    const std::vector<Unsaveable> cases = {
        {"read-only folder", [](const fs::path& folder) { fs::permissions(folder, fs::perms(0555)); }, false,
         "Permission denied"},
        {"file size limit", [](const fs::path&) {}, true, "File too large"},
    };
    const std::string script = "pref int laps 7\nframes 3\npref float best 1.5\nframes 3\ndump\n";
    for (const Unsaveable& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path folder = dir.path / "saves";
        fs::create_directories(folder);
        giveToNobody(dir.path);
        giveToNobody(folder);
        c.prepare(folder);
        const bool limit = c.noFileSize;
        // As root the game runs unprivileged: root would write into the read-only folder regardless.
        Game game = startGame({"--prefs", (folder / "prefs.txt").string(), "-"}, script, [limit] {
            if (limit) {
                // Past the limit a write fails instead of ending the process.
                ::signal(SIGXFSZ, SIG_IGN);
                const rlimit none{0, 0};
                if (::setrlimit(RLIMIT_FSIZE, &none) != 0) return false;
            }
            return dropRoot();
        });
        ASSERT_GE(game.pid, 0);
        LineReader reader(game.out);
        std::vector<std::string> errors;
        std::string dump;
        while (std::optional<std::string> line = reader.next()) {
            if (line->find(" error: ") != std::string::npos) errors.push_back(*line);
            if (line->rfind("{", 0) == 0) dump = *line;
        }
        ::close(game.out);
        int status = 0;
        ASSERT_EQ(::waitpid(game.pid, &status, 0), game.pid);
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        ASSERT_EQ(errors.size(), 1u) << "one line for the whole streak of failed saves";
        EXPECT_NE(errors[0].find((folder / "prefs.txt").string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
        EXPECT_NE(dump.find("\"best\":1.5"), std::string::npos) << "the run kept its values: " << dump;
        EXPECT_NE(dump.find("\"laps\":7"), std::string::npos) << dump;
        EXPECT_FALSE(fs::exists(folder / "prefs.txt")) << "nothing was saved";
    }
}

} // namespace
