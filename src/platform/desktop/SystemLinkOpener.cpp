#include "platform/desktop/SystemLinkOpener.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace platform {

void SystemLinkOpener::open(const std::string& address) {
    std::string program = "xdg-open";
    std::string argument = address;
    std::vector<char*> argv{program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        log_.error(std::string("cannot open link: ") + std::strerror(rc));
        return;
    }
    // xdg-open hands the address to the browser and returns; reap it so no zombie stays.
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace platform
