// The preference file loader on arbitrary files: it must never crash, never lose the bytes it was given,
// and what it loads must come back unchanged through a save and a load.
//
// Input: one byte of flags, then the main file's bytes, a NUL byte, and the last good copy's bytes (keys are
// percent-encoded in the file, so a real file never holds a NUL). The flags say which files exist and which
// get a correct checksum line appended, so that the fuzzer also reaches the lines behind the checksum.
#include "ScratchFolder.h"
#include "platform/PreferenceStore.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

enum Flag : std::uint8_t {
    kMainExists = 1,
    kCopyExists = 2,
    kSealMain = 4,
    kSealCopy = 8,
    kStaleTemp = 16, // a save cut short left its temp file behind
};

[[noreturn]] void broken(const std::string& what) {
    std::fprintf(stderr, "fuzz_prefs: %s\n", what.c_str());
    std::abort();
}

void require(bool holds, const std::string& what) {
    if (!holds) broken(what);
}

// The store's checksum: FNV-1a 64 of the bytes above the checksum line.
std::string sealed(std::string body) {
    if (!body.empty() && body.back() != '\n') body += '\n';
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : body) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    char line[32];
    std::snprintf(line, sizeof line, "checksum %016llx\n", static_cast<unsigned long long>(hash));
    return body + line;
}

void write(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) broken("cannot write " + file.string());
}

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const fs::path& scratch() {
    return ScratchFolder("fuzz-prefs");
}

// Every value by key; floats by their bits, so NaNs and -0 compare exactly.
struct Snapshot {
    std::map<std::string, std::pair<bool, std::uint32_t>> values; // key: (is float, int or bits)

    explicit Snapshot(const platform::PreferenceStore& store) {
        for (const std::string& key : store.keys()) {
            require(store.hasKey(key), "a listed key is missing");
            if (store.isFloat(key)) {
                require(store.getInt(key) == 0, "a float reads as a non-zero int");
                const float f = store.getFloat(key);
                std::uint32_t bits;
                std::memcpy(&bits, &f, sizeof bits);
                values[key] = {true, bits};
            } else {
                require(store.getFloat(key) == 0.0f, "an int reads as a non-zero float");
                values[key] = {false, static_cast<std::uint32_t>(store.getInt(key))};
            }
        }
    }
};

// Whether some file in the folder holds exactly these bytes.
bool kept(const fs::path& folder, const std::string& bytes) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && read(entry.path()) == bytes) return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t flags = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t split = rest.find('\0');
    std::string main(rest.substr(0, split));
    std::string copy(split == std::string_view::npos ? std::string_view() : rest.substr(split + 1));
    if (flags & kSealMain) main = sealed(main);
    if (flags & kSealCopy) copy = sealed(copy);

    const fs::path& folder = scratch();
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / "prefs.txt";
    fs::path backup = file;
    backup += ".bak";
    if (flags & kMainExists) write(file, main);
    if (flags & kCopyExists) write(backup, copy);
    if (flags & kStaleTemp) {
        fs::path temp = file;
        temp += ".tmp";
        write(temp, main.substr(0, main.size() / 2));
    }

    std::vector<std::string> reports;
    platform::PreferenceStore store(file, [&](const std::string& line) { reports.push_back(line); });
    for (const std::string& line : reports)
        require(!line.empty() && line.find('\n') == std::string::npos, "a report is not one line");
    // Damage is moved aside, never deleted or overwritten.
    if (flags & kMainExists) require(kept(folder, main), "the main file's bytes were lost");
    if (flags & kCopyExists) require(kept(folder, copy), "the last good copy's bytes were lost");
    // A main file taken without a word is whole: one value for each line between header and checksum.
    if ((flags & kMainExists) && reports.empty())
        require(store.keys().size() + 2 ==
                    static_cast<std::size_t>(std::count(main.begin(), main.end(), '\n')),
                "a clean load dropped or invented values");

    // A write of a key made from the input (any bytes), one retyping the first key, then a save.
    const std::string key(rest.substr(0, std::min<std::size_t>(rest.size(), 12)));
    store.setInt(key, static_cast<int>(size));
    const std::vector<std::string> keys = store.keys();
    if (!keys.empty()) {
        float f;
        const std::uint32_t bits = static_cast<std::uint32_t>(size) * 0x9e3779b9u;
        std::memcpy(&f, &bits, sizeof f);
        if (store.isFloat(keys.front()))
            store.setInt(keys.front(), static_cast<int>(bits));
        else
            store.setFloat(keys.front(), f);
    }
    const Snapshot before(store);
    require(store.flush(), "the save failed: " + (reports.empty() ? std::string() : reports.back()));
    require(!store.dirty(), "still dirty after a save");
    require(read(file) == read(backup), "the last good copy differs from the saved file");

    reports.clear();
    platform::PreferenceStore again(file, [&](const std::string& line) { reports.push_back(line); });
    require(reports.empty(), "a saved file does not load cleanly: " + (reports.empty() ? "" : reports[0]));
    require(Snapshot(again).values == before.values, "the values changed through a save and a load");
    require(!again.dirty(), "a clean load is dirty");
    // Writing back what is stored (NaNs and -0 included) is no change and costs no save.
    for (const std::string& k : again.keys()) {
        if (again.isFloat(k))
            again.setFloat(k, again.getFloat(k));
        else
            again.setInt(k, again.getInt(k));
    }
    require(!again.dirty(), "rewriting the stored values asks for a save");
    return 0;
}
