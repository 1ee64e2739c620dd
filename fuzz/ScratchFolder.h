#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

// One scratch folder per fuzzer process, in memory where there is a tmpfs (the preference store syncs every
// save). It is removed when the fuzzer ends; a crash leaves it, with what the input wrote.
inline const std::filesystem::path& ScratchFolder(const std::string& name) {
    namespace fs = std::filesystem;
    static const fs::path folder =
        (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
        ("tarmac-" + name + "-" + std::to_string(::getpid()));
    static const bool removedAtExit = std::atexit([] {
                                          std::error_code ec;
                                          fs::remove_all(folder, ec);
                                      }) == 0;
    (void)removedAtExit;
    return folder;
}
