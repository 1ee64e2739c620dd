#include "app/web/WebStorage.h"

#include <emscripten.h>
#include <sys/stat.h>
#include <utility>

namespace {

std::function<void()>& readyCall() {
    static std::function<void()> call;
    return call;
}

// The EM_JS bodies are JavaScript, which the formatter would break (!== and => split apart).
// clang-format off
// Mounts the folder and loads it; one sync runs at a time and a request during one runs after it. A browser
// without IndexedDB (some private modes, storage switched off) plays on with the folder in memory only.
EM_JS(void, web_storage_mount, (const char* folder), {
    const path = UTF8ToString(folder);
    try {
        FS.mkdir(path);
    } catch (e) {
    }
    // The game starts once its progress is loaded and the page has its graphics.
    const start = () => Module.ccall('tarmac_storage_loaded', null, [], []);
    const whenGraphics = () => (Module.tarmacWhenGraphics ? Module.tarmacWhenGraphics(start) : start());
    const loaded = () => setTimeout(whenGraphics, 0);
    const inMemory = (why) => {
        console.warn('no storage: ' + why + '; progress is kept only until the page closes');
        Module.tarmacSyncNow = function() {};
        if (Module.tarmacNotice) Module.tarmacNotice('Progress will not be kept: this browser gives the game no storage.', 8);
        loaded();
    };
    let hasDatabase = false;
    try {
        hasDatabase = typeof indexedDB !== 'undefined' && !!indexedDB && typeof indexedDB.open === 'function';
    } catch (e) {
    }
    if (!hasDatabase) return inMemory('this browser has no IndexedDB');
    try {
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        return inMemory(String(e));
    }
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    Module.tarmacSync = {busy: false, again: false};
    Module.tarmacSyncNow = function() {
        const s = Module.tarmacSync;
        if (s.busy) {
            s.again = true;
            return;
        }
        s.busy = true;
        FS.syncfs(false, function(err) {
            s.busy = false;
            if (err) console.error('error: the progress could not be stored in the browser: ' + err);
            if (s.again) {
                s.again = false;
                Module.tarmacSyncNow();
            }
        });
    };
    FS.syncfs(true, function(err) {
        if (err) console.error('error: the stored progress could not be loaded: ' + err);
        whenGraphics();
    });
});

EM_JS(void, web_storage_sync, (), { Module.tarmacSyncNow(); });

// clang-format on

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void tarmac_storage_loaded() {
    std::function<void()> ready = std::move(readyCall());
    readyCall() = nullptr;
    if (ready) ready();
}

void WebStorage::load(std::function<void()> ready) {
    readyCall() = std::move(ready);
    web_storage_mount(kFolder.c_str());
}

WebStorage::Stamp WebStorage::stamp(const std::filesystem::path& file) {
    struct stat s {};
    if (::stat(file.c_str(), &s) != 0) return {};
    return {static_cast<long long>(s.st_ino), static_cast<long long>(s.st_size),
            static_cast<long long>(s.st_mtim.tv_sec) * 1000000000LL + s.st_mtim.tv_nsec};
}

void WebStorage::syncIfSaved(const std::filesystem::path& file) {
    // Every save renames a fresh file over the old one, so its inode changes even within one millisecond.
    const Stamp now = stamp(file);
    if (now == last_) return;
    last_ = now;
    web_storage_sync();
}
