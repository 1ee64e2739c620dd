#pragma once

#include "support/TestEngine.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

// One run of the game binary headless: its exit code and what it printed, line by line.
struct HeadlessRun {
    int exitCode = -1;
    std::string out;
    std::string err;

    std::vector<std::string> lines() const {
        std::vector<std::string> v;
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);)
            v.push_back(l);
        return v;
    }
    bool has(const std::string& line) const {
        for (const std::string& l : lines())
            if (l == line) return true;
        return false;
    }
    // The lines that contain `part`, in order.
    std::vector<std::string> with(const std::string& part) const {
        std::vector<std::string> v;
        for (const std::string& l : lines())
            if (l.find(part) != std::string::npos) v.push_back(l);
        return v;
    }
};

// Runs a shell command with its standard output and error in files of `dir`, and gathers them.
inline HeadlessRun runCommand(const TempDir& dir, const std::string& command) {
    const std::string cmd =
        command + " >" + (dir.path / "out.txt").string() + " 2>" + (dir.path / "err.txt").string();
    const int status = std::system(cmd.c_str());
    auto slurp = [](const std::filesystem::path& p) {
        std::ifstream f(p);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    };
    HeadlessRun r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(dir.path / "out.txt");
    r.err = slurp(dir.path / "err.txt");
    return r;
}

// Runs the game binary headless with these arguments after its options; its preferences live in `dir`.
inline HeadlessRun runHeadlessArgs(const TempDir& dir, const std::string& args) {
    return runCommand(dir, std::string(TARMAC_BINARY) + " --headless --prefs " +
                               (dir.path / "prefs.txt").string() + " " + args);
}

// Runs the game headless from its start with a script; its preferences live in `dir`.
inline HeadlessRun runHeadless(const TempDir& dir, const std::string& script,
                               const std::string& options = "") {
    const std::filesystem::path scriptFile = dir.path / "script.txt";
    std::ofstream(scriptFile) << script;
    return runHeadlessArgs(dir, options + " " + scriptFile.string());
}
