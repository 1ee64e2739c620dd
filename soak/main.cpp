// The soak runner: plays scenes headless for a long simulated time with random input and watches that
// memory and the engine's counts stay bounded and that the pause button never gets stuck.

#include "SoakRun.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "scenes/Scenes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// What a run uses when an option is not given. An empty scene list is turned into "all" in main.
struct Options {
    std::vector<std::string> scenes;
    double minutes = 30.0;
    std::uint64_t seed = 1;
    int jobs = 1;
    bool log = false;
};

// Gives the exit code 2, so that a caller can tell a wrong command line from a failed run, which
// gives 1.
int usage(const std::string& error) {
    std::cerr << "soak: " << error << "\n"
              << "usage: soak [--scene NAME|all]... [--minutes M] [--seed S] [--jobs N] [--log]\n";
    return 2;
}

// The whole text has to be a finite number: "5x", an empty text, "inf" and "nan" are refused. out
// is written even then, so callers must look at the result first.
bool parseNumber(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out);
}

// Prints a run's summary (and its failure, with how to replay it); the process exit code.
int report(const SoakResult& r, double minutes) {
    std::cout << summaryLine(r) << std::endl;
    if (!r.failure) return 0;
    std::cerr << "soak: FAIL " << r.scene << " seed " << r.seed << " " << *r.failure
              << "; replay: soak --scene " << r.scene << " --seed " << r.seed << " --minutes " << minutes
              << std::endl;
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--log") {
            o.log = true;
            continue;
        }
        if (a != "--scene" && a != "--minutes" && a != "--seed" && a != "--jobs")
            return usage("unknown option " + a);
        if (i + 1 >= args.size()) return usage(a + " needs a value");
        // Moves past the value, so that the loop does not read it as the next option. The check
        // above makes sure there is one.
        const std::string& v = args[++i];
        double n = 0;
        if (a == "--scene") {
            // The option may be repeated. Names add up in the order given and are not merged, so a
            // scene named twice is played twice.
            o.scenes.push_back(v);
        } else if (!parseNumber(v, n)) {
            return usage(a + " takes a number, not \"" + v + "\"");
        } else if (a == "--minutes") {
            if (n <= 0 || n > 100000) return usage("--minutes takes a number above 0, not \"" + v + "\"");
            o.minutes = n;
        } else if (a == "--seed") {
            // The limit lies below 2 to the power of 53, up to which a double holds whole numbers
            // exactly, so the seed used is the seed typed.
            if (n < 0 || n != std::floor(n) || n > 9e15)
                return usage("--seed takes a whole number, not \"" + v + "\"");
            o.seed = static_cast<std::uint64_t>(n);
        } else {
            if (n < 1 || n > 64 || n != std::floor(n))
                return usage("--jobs takes 1 to 64, not \"" + v + "\"");
            o.jobs = static_cast<int>(n);
        }
    }

    platform::Log log;
    // Filled just to learn the scene names. They are checked before anything is played, so a
    // mistyped name ends the program before the first run.
    platform::SceneManager registered(log);
    RegisterScenes(registered);
    std::vector<std::string> scenes;
    if (o.scenes.empty()) o.scenes.push_back("all");
    for (const std::string& s : o.scenes) {
        if (s == "all") {
            for (const std::string& name : registered.names())
                scenes.push_back(name);
        } else if (registered.has(s)) {
            scenes.push_back(s);
        } else {
            std::string known;
            for (const std::string& name : registered.names())
                known += " " + name;
            return usage("no scene named \"" + s + "\"; scenes:" + known);
        }
    }

    // A single scene is played in this very process, which also makes a replay simple to follow in
    // a debugger.
    if (scenes.size() == 1) return report(runSoak(scenes.front(), o.minutes, o.seed, o.log), o.minutes);

    // Several scenes: each in a process of its own, so that neither memory nor the game's class-wide state
    // carries over from one to the next.
    int failed = 0;
    // Maps each child to its scene, because wait hands back nothing but a process id and a status.
    std::map<pid_t, std::string> running;
    std::size_t next = 0;
    while (next < scenes.size() || !running.empty()) {
        // Fills the free places first, then waits for one child below. With 5 scenes and 2 jobs,
        // two start, and the third starts when either of them ends.
        while (next < scenes.size() && static_cast<int>(running.size()) < o.jobs) {
            const std::string scene = scenes[next++];
            // A child gets a copy of the output buffer; text still in it would be printed twice.
            std::cout.flush();
            const pid_t pid = ::fork();
            if (pid < 0) {
                std::cerr << "soak: cannot start a process for " << scene << "\n";
                // A scene that could not be started counts as failed, and the loop goes on to the
                // next one.
                ++failed;
                continue;
            }
            if (pid == 0) {
                const int code = report(runSoak(scene, o.minutes, o.seed, o.log), o.minutes);
                // _Exit does not flush the streams or run the destructors of static objects copied
                // from the parent, so the output has to be written out before it.
                std::cout.flush();
                std::_Exit(code);
            }
            running[pid] = scene;
        }
        int status = 0;
        const pid_t done = ::wait(&status);
        if (done < 0) break;
        auto it = running.find(done);
        if (it == running.end()) continue;
        // A child that ended normally has printed its own failure in report, so it is just counted
        // here. One killed by a signal could not, so its scene and the way to replay it are
        // printed in its place.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ++failed;
            if (WIFSIGNALED(status))
                std::cerr << "soak: FAIL " << it->second << " seed " << o.seed << " died of signal "
                          << WTERMSIG(status) << "; replay: soak --scene " << it->second << " --seed "
                          << o.seed << " --minutes " << o.minutes << std::endl;
        }
        running.erase(it);
    }
    std::cout << "soak: " << scenes.size() - failed << " of " << scenes.size() << " scenes passed"
              << std::endl;
    return failed == 0 ? 0 : 1;
}
