#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

// The unprivileged user and group that tests drop to when they run as root (as CI does), because root
// ignores folder permissions.
inline constexpr uid_t kNobody = 65534;

inline bool runningAsRoot() {
    return ::geteuid() == 0;
}

// As root, hands a file or folder to the unprivileged user, so that the tests' own folders stay usable
// after dropping to it; otherwise nothing.
inline void giveToNobody(const std::filesystem::path& path) {
    if (!runningAsRoot()) return;
    ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0) << path;
}

// Becomes the unprivileged user when root; false when that fails. For a forked child only.
inline bool dropRoot() {
    if (!runningAsRoot()) return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 &&
           ::geteuid() != 0;
}

// Runs `body` in a forked child that is not root; its failures print from the child and fail the test here
// through the child's exit status.
inline void runWithoutRoot(const std::function<void()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int code = 3;
        if (dropRoot()) {
            body();
            code = ::testing::Test::HasFailure() ? 1 : 0;
        }
        std::fflush(nullptr);
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged child died, status " << status;
    ASSERT_NE(WEXITSTATUS(status), 3) << "could not drop to uid/gid " << kNobody;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged child failed (its lines are above)";
}
