#pragma once

#include <filesystem>
#include <functional>

// The preference folder in the browser's persistent storage (IndexedDB). Files there live in memory until
// they are synced, so the folder is loaded before the game starts and synced again after every save.
class WebStorage {
public:
    // Where the folder is mounted.
    static inline const std::filesystem::path kFolder = "/prefs";

    // Mounts the folder, asks the browser to keep it and loads what was stored; calls `ready` once loaded
    // (also when loading failed: the game then starts afresh and says so in the console).
    static void load(std::function<void()> ready);
    // Syncs the folder to storage when a file in it changed since the last call.
    void syncIfSaved(const std::filesystem::path& file);

private:
    struct Stamp {
        long long inode = -1;
        long long size = -1;
        long long modified = -1;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stamp(const std::filesystem::path& file);

    Stamp last_ = {};
};
