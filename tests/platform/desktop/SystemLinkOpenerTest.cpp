/*
 * Checks that a link reaches xdg-open as a single argument with no shell reading it. A script
 * placed first on PATH records what it was given, and the test reads that record right after open
 * returns, so it relies on open waiting for the program to end.
 */
#include "platform/desktop/SystemLinkOpener.h"

#include "support/TestEngine.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace {

// Puts a stand-in "xdg-open" first on the search path that writes each argument it got on a line.
struct FakeBrowser {
    TempDir dir;
    // Taken before the constructor changes PATH, and put back by the destructor; an unset PATH
    // comes back as an empty one.
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    FakeBrowser() {
        const std::filesystem::path script = dir.path / "xdg-open";
        std::ofstream(script)
            << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args\"\n";
        ::chmod(script.c_str(), 0755);
        ::setenv("PATH", (dir.path.string() + ":" + oldPath).c_str(), 1);
    }
    ~FakeBrowser() { ::setenv("PATH", oldPath.c_str(), 1); }
    std::string args() const {
        std::ifstream f(dir.path / "args");
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
};

} // namespace

TEST(SystemLinkOpener, HandsTheAddressOverAsOneArgumentWithoutAShell) {
    FakeBrowser browser;
    platform::Log log;
    platform::SystemLinkOpener opener(log);
    // A shell would split this at the space, the semicolon and the ampersand, and would run touch
    // and id. One recorded line equal to the address shows that none of this happened.
    const std::string address = "https://example.com/a b;touch injected&x=$(id)";
    opener.open(address);
    EXPECT_EQ(browser.args(), address + "\n");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "injected"));
}
