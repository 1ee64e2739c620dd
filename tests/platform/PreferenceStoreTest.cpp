/*
 * Tests a store of int and float preferences through real files: one store sets values and flushes
 * them, then a second store opened on the same path loads them in its constructor. Most tests
 * damage, remove or block something around those steps (the main file, its .bak copy or a .tmp
 * name), then compare the values, the files left in the folder and the lines sent to the error
 * sink. Hand-written files go through sealed(), so a rejection comes from the body and not from
 * the checksum. An Errors object is declared before the store that reports to it, because the sink
 * points back at it.
 */
#include "platform/PreferenceStore.h"

#include "support/AsNobody.h"

#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::PreferenceStore;

namespace {

// A fresh folder per test, removed afterwards even if a test left it read-only.
class TempDir {
public:
    TempDir() {
        static int counter = 0;
        // Null outside a running test, so a TempDir has to be created inside a test body.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id separates test binaries running at once, the counter separates several
        // folders within one process, and the test name helps to find a folder by eye.
        path_ = fs::temp_directory_path() / ("tarmac-prefs-" + std::to_string(::getpid()) + "-" +
                                             std::to_string(++counter) + "-" + test->name());
        // A process id can come round again, so clear whatever an earlier run left under the same
        // name.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    // Two copies would share one folder, and the first to be destroyed would delete it under the
    // other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        // The overloads taking an error code report failure without throwing; an exception leaving
        // a destructor would end the whole test run.
        std::error_code ec;
        // Entries can only be removed from a folder that is writable. This reaches the top folder
        // alone, so a test that locks a subfolder has to unlock it itself.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

struct Errors {
    std::vector<std::string> lines;
    PreferenceStore::ErrorSink sink() {
        // Captures this, so the Errors object must stay at its address for as long as a store
        // holds the sink.
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

// Gives nullopt for a file that cannot be opened and an empty string for an empty one, so a
// comparison tells the two apart. Two unreadable files compare equal.
std::optional<std::string> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    // The stream is a temporary: it is flushed and closed at the end of the statement, so a store
    // opened next sees all the bytes.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

fs::path withSuffix(const fs::path& file, const std::string& suffix) {
    fs::path result = file;
    // Appends without a separator and keeps the extension: "prefs.txt" with ".bak" gives
    // "prefs.txt.bak", where replace_extension would give "prefs.bak".
    result += suffix;
    return result;
}

// Files in the folder of `file` whose names start with `prefix`.
std::vector<fs::path> filesStartingWith(const fs::path& file, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    return found;
}

// Comparing bits tells -0.0f from 0.0f, which == treats as equal. The memcpy reads the
// representation without breaking the aliasing rules.
std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Appends the checksum line the store expects, so hand-made files pass the integrity check.
std::string sealed(const std::string& body) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    // The bytes must be unsigned: as a signed char, 0xc3 would be sign-extended and flip the upper
    // bits of the hash as well. The xor comes before the multiplication, and the product wraps
    // modulo 2^64.
    for (unsigned char c : body) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    // Sixteen zero-padded hex digits plus the terminating null.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    // The body has to end in a newline, or the checksum would be glued to its last entry. The
    // checksum line itself is not hashed.
    return body + "checksum " + hex + "\n";
}

TEST(PreferenceStoreTest, RoundTripsValuesAndKeysExactlyAcrossReopen) {
    TempDir dir;
    const fs::path file = dir / "prefs.txt";
    // The keys aim at the escaping: separators, the escape character, a null byte, non-ASCII
    // bytes, and "i x 5", which looks like an entry of its own. The null key needs its explicit
    // length of 8, since a plain literal would end at "nul".
    const std::vector<std::pair<std::string, int>> ints = {
        {"", 0},
        {"max", INT_MAX},
        {"min", INT_MIN},
        {"minus one", -1},
        {"line\nbreak", 42},
        {"100%", 7},
        {"%41", 8}, // must not come back as "A"
        {std::string("nul\0byte", 8), 9},
        {"caf\xc3\xa9", 10},
        {"tab\tand\rcr", 11},
        {"i x 5", 12},
    };
    // No key here also appears among the ints; a shared one would replace its int and upset the
    // key count checked below.
    const std::vector<std::pair<std::string, float>> floats = {
        {"flt max", FLT_MAX},
        {"lowest", -FLT_MAX},
        {"1e-38", 1e-38f},
        {"denorm min", std::numeric_limits<float>::denorm_min()},
        {"negative zero", -0.0f},
        {"tenth", 0.1f},
        {"infinity", std::numeric_limits<float>::infinity()},
        {"%", -1.5f},
    };
    {
        PreferenceStore store(file);
        for (const auto& [key, value] : ints)
            store.setInt(key, value);
        for (const auto& [key, value] : floats)
            store.setFloat(key, value);
        ASSERT_TRUE(store.flush());
    }
    // The writing store is gone by now, so everything checked from here on was read from disk.
    Errors errors;
    PreferenceStore store(file, errors.sink());
    EXPECT_TRUE(errors.lines.empty());
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(store.keys().size(), ints.size() + floats.size());
    for (const auto& [key, value] : ints)
        EXPECT_EQ(store.getInt(key), value) << key;
    for (const auto& [key, value] : floats)
        EXPECT_EQ(bitsOf(store.getFloat(key)), bitsOf(value)) << key;
}

// Pins the on-disk layout, so files written by earlier builds keep loading.
TEST(PreferenceStoreTest, OnDiskLayoutIsStable) {
    TempDir dir;
    const fs::path file = dir / "prefs.txt";
    {
        PreferenceStore store(file);
        store.setInt("laps", 7);
        store.setFloat("half", 0.5f);
        store.setInt("my key\n", -3);
        ASSERT_TRUE(store.flush());
    }
    // Entries are ordered by key, not by type or by order of setting. A float is stored as the
    // eight hex digits of its bits (0.5f is 3f000000), and escapes are written with upper-case
    // digits, as in %0A.
    const std::string expected = sealed("tarmac-prefs 1\nf half 3f000000\ni laps 7\ni my%20key%0A -3\n");
    EXPECT_EQ(readBytes(file), expected);
    EXPECT_EQ(readBytes(withSuffix(file, ".bak")), expected);

    // Reading is laxer than writing: lower-case escape digits are accepted too, so %2a becomes
    // '*'.
    writeBytes(file, sealed("tarmac-prefs 1\ni lower%2a -5\n"));
    Errors errors;
    PreferenceStore store(file, errors.sink());
    EXPECT_TRUE(errors.lines.empty());
    EXPECT_EQ(store.getInt("lower*"), -5);
}

// A key holds one entry of one type. Setting it with the other type replaces the entry, and a
// getter of the wrong type answers zero just as it does for a missing key.
TEST(PreferenceStoreTest, TypeReplacementAndMissingKeys) {
    TempDir dir;
    const fs::path file = dir / "prefs.txt";
    {
        PreferenceStore store(file);
        EXPECT_EQ(store.getInt("nope"), 0);
        EXPECT_EQ(store.getFloat("nope"), 0.0f);
        EXPECT_FALSE(store.hasKey("nope"));
        EXPECT_FALSE(store.isFloat("nope"));
        EXPECT_TRUE(store.keys().empty()) << "reading must not create keys";

        store.setInt("speed", 5);
        store.setFloat("speed", 2.5f);
        EXPECT_EQ(store.getInt("speed"), 0) << "a float is not read as an int";
        EXPECT_EQ(store.getFloat("speed"), 2.5f);
        EXPECT_TRUE(store.isFloat("speed"));
        store.setFloat("volume", 0.75f);
        store.setInt("volume", 3);
        EXPECT_EQ(store.getFloat("volume"), 0.0f) << "an int is not read as a float";
        EXPECT_EQ(store.getInt("volume"), 3);
        EXPECT_FALSE(store.isFloat("volume"));
        store.setInt("b", 1);
        store.setInt("a b", 1);
        store.setInt("C", 1);
        // Byte order, so upper-case "C" sorts before "a b". The keys set under both types appear
        // once.
        EXPECT_EQ(store.keys(), (std::vector<std::string>{"C", "a b", "b", "speed", "volume"}));
        ASSERT_TRUE(store.flush());
    }
    // Repeats the reads after a reload, as a replaced entry that was still written out would show
    // up here.
    PreferenceStore store(file);
    EXPECT_EQ(store.getFloat("speed"), 2.5f);
    EXPECT_EQ(store.getInt("speed"), 0);
    EXPECT_EQ(store.getInt("volume"), 3);
    EXPECT_EQ(store.getFloat("volume"), 0.0f);
}

TEST(PreferenceStoreTest, DirtyOnlyForRealChanges) {
    TempDir dir;
    const fs::path file = dir / "prefs.txt";
    PreferenceStore store(file);
    EXPECT_FALSE(store.dirty());
    // With nothing to save, flush succeeds without creating the file.
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(fs::exists(file)) << "nothing written, nothing saved";

    store.setInt("laps", 3);
    EXPECT_TRUE(store.dirty());
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(store.dirty());
    store.setInt("laps", 3);
    EXPECT_FALSE(store.dirty()) << "an unchanged value needs no save";
    store.setFloat("laps", 3.0f);
    EXPECT_TRUE(store.dirty()) << "a type change is a change";
    ASSERT_TRUE(store.flush());
    store.setFloat("zero", 0.0f);
    ASSERT_TRUE(store.flush());
    // 0.0f == -0.0f is true, so a store that compared values with == would miss this change.
    store.setFloat("zero", -0.0f);
    EXPECT_TRUE(store.dirty()) << "-0 differs from 0";
}

TEST(PreferenceStoreTest, FreshInstallCreatesMissingFoldersOnFirstSave) {
    TempDir dir;
    // Neither "a" nor "b" exists yet. Opening the store must be silent about that, and the first
    // flush has to create both.
    const fs::path file = dir / "a" / "b" / "prefs.txt";
    // Shared by both stores, so the final check covers the first save as well as the reopening.
    Errors errors;
    {
        PreferenceStore store(file, errors.sink());
        EXPECT_TRUE(store.keys().empty());
        EXPECT_EQ(store.path(), file);
        store.setInt("laps", 1);
        ASSERT_TRUE(store.flush());
    }
    EXPECT_TRUE(fs::exists(withSuffix(file, ".bak")));
    PreferenceStore store(file, errors.sink());
    EXPECT_EQ(store.getInt("laps"), 1);
    EXPECT_TRUE(errors.lines.empty());
}

// State of the .bak copy when the store is reopened; each kind of damage below is tried with all
// three.
enum class Backup { Good, None, Damaged };

const char* name(Backup backup) {
    switch (backup) {
    case Backup::Good:
        return "good backup";
    case Backup::None:
        return "no backup";
    case Backup::Damaged:
        return "damaged backup";
    }
    // Reached only for a value outside the enumerators; the switch returns for each of those.
    return "";
}

// Runs 16 kinds of damage against 3 backup states, 48 combinations. Each one saves a good pair,
// spoils it, reopens it, and checks what was recovered, what was kept aside and what was reported.
TEST(PreferenceStoreTest, DamagedOrMissingFileIsKeptAsideAndRecovered) {
    struct Case {
        const char* name;
        // Turns the good file into the damaged one; nullopt deletes it.
        std::function<std::optional<std::string>(std::string)> damage;
    };
    // The fixed seed yields the same 300 bytes on every run, so a failure can be repeated.
    const std::string garbage = [] {
        std::mt19937 rng(7);
        std::string bytes(300, '\0');
        for (char& c : bytes)
            c = static_cast<char>(rng());
        return bytes;
    }();
    // The first cases upset the checksum or what surrounds it. Those built with sealed() carry a
    // matching checksum, so only the parser can turn them down; 2147483648, for instance, is one
    // more than INT_MAX.
    const std::vector<Case> cases = {
        {"missing", [](std::string) { return std::nullopt; }},
        {"empty", [](std::string) { return std::string(); }},
        {"truncated to half", [](std::string good) { return good.substr(0, good.size() / 2); }},
        {"missing final newline", [](std::string good) { return good.substr(0, good.size() - 1); }},
        {"flipped body byte",
         [](std::string good) {
             // Offset 7 is the digit, and flipping its lowest bit turns '7' into '6'. The line is
             // still well formed, so only the checksum can tell that the value is wrong.
             good[good.find("i laps 7") + 7] ^= 1;
             return good;
         }},
        {"bad checksum",
         [](std::string good) {
             // The last byte is the newline, so the one before it is the final checksum digit.
             // Whatever it was, the replacement differs from it.
             char& digit = good[good.size() - 2];
             digit = digit == '0' ? '1' : '0';
             return good;
         }},
        {"garbage", [&](std::string) { return garbage; }},
        {"line after checksum", [](std::string good) { return good + "i laps 9\n"; }},
        {"future version", [](std::string) { return sealed("tarmac-prefs 2\ni laps 7\n"); }},
        {"malformed int", [](std::string) { return sealed("tarmac-prefs 1\ni laps 7x\n"); }},
        {"int out of range", [](std::string) { return sealed("tarmac-prefs 1\ni laps 2147483648\n"); }},
        {"short float", [](std::string) { return sealed("tarmac-prefs 1\nf best 3f00\n"); }},
        {"unescaped space in key", [](std::string) { return sealed("tarmac-prefs 1\ni my laps 7\n"); }},
        {"bad escape", [](std::string) { return sealed("tarmac-prefs 1\ni laps%zz 7\n"); }},
        {"unknown type", [](std::string) { return sealed("tarmac-prefs 1\ns laps 7\n"); }},
        {"repeated key", [](std::string) { return sealed("tarmac-prefs 1\ni laps 7\ni laps 8\n"); }},
    };
    TempDir dir;
    int caseNumber = 0;
    for (const Case& c : cases) {
        for (Backup backup : {Backup::Good, Backup::None, Backup::Damaged}) {
            SCOPED_TRACE(std::string(c.name) + ", " + name(backup));
            // A folder of its own for each combination, so copies kept aside by one are not
            // counted in the next.
            const fs::path folder = dir / std::to_string(++caseNumber);
            const fs::path file = folder / "prefs.txt";
            const fs::path bak = withSuffix(file, ".bak");
            {
                PreferenceStore store(file);
                store.setInt("laps", 7);
                store.setFloat("best", 61.25f);
                ASSERT_TRUE(store.flush());
            }
            const std::optional<std::string> good = readBytes(file);
            ASSERT_TRUE(good);
            const std::optional<std::string> damaged = c.damage(*good);
            if (damaged) {
                writeBytes(file, *damaged);
            } else {
                fs::remove(file);
            }
            // Done only after the first store is gone, as its flush wrote both files.
            if (backup == Backup::None) fs::remove(bak);
            if (backup == Backup::Damaged) writeBytes(bak, "not a copy");

            Errors errors;
            PreferenceStore store(file, errors.sink());

            // With both files missing there is no trace of earlier data, so the store must start
            // empty and silent. The remaining checks expect an error and are skipped.
            if (!damaged && backup == Backup::None) {
                EXPECT_TRUE(errors.lines.empty()) << "a fresh install is not an error";
                EXPECT_TRUE(store.keys().empty());
                continue;
            }
            // One line covers the whole event, even when both files are damaged, and it names both
            // paths.
            ASSERT_EQ(errors.lines.size(), 1u);
            const std::string& line = errors.lines[0];
            EXPECT_NE(line.find(file.string()), std::string::npos) << line;
            EXPECT_NE(line.find(bak.string()), std::string::npos) << line;
            // The prefix leaves out copies of the backup, whose names start with
            // "prefs.txt.bak.damaged-".
            const auto mainAside = filesStartingWith(file, "prefs.txt.damaged-");
            if (damaged) {
                ASSERT_EQ(mainAside.size(), 1u);
                // The rejected file is kept byte for byte, including the empty one.
                EXPECT_EQ(readBytes(mainAside[0]), damaged);
                EXPECT_NE(line.find(mainAside[0].string()), std::string::npos) << line;
            } else {
                EXPECT_TRUE(mainAside.empty());
            }
            const auto bakAside = filesStartingWith(file, "prefs.txt.bak.damaged-");
            if (backup == Backup::Damaged) {
                ASSERT_EQ(bakAside.size(), 1u);
                EXPECT_EQ(readBytes(bakAside[0]), "not a copy");
                EXPECT_NE(line.find(bakAside[0].string()), std::string::npos) << line;
            } else {
                EXPECT_TRUE(bakAside.empty());
            }
            if (backup == Backup::Good) {
                EXPECT_EQ(store.getInt("laps"), 7);
                EXPECT_EQ(store.getFloat("best"), 61.25f);
                // No setter has run since the load, yet this flush must write. If it did not, the
                // main file would still be missing and would differ from the backup.
                ASSERT_TRUE(store.flush());
                EXPECT_EQ(readBytes(file), readBytes(bak)) << "the restored values are owed to the main file";
            } else {
                EXPECT_TRUE(store.keys().empty());
            }

            // Saving afterwards leaves a clean pair that loads silently.
            store.setInt("after", 1);
            ASSERT_TRUE(store.flush());
            Errors later;
            PreferenceStore reopened(file, later.sink());
            EXPECT_TRUE(later.lines.empty());
            EXPECT_EQ(reopened.getInt("after"), 1);
            // The recovered value has to survive the next save, while without a good backup it
            // stays lost and reads as zero.
            EXPECT_EQ(reopened.getInt("laps"), backup == Backup::Good ? 7 : 0);
        }
    }
}

TEST(PreferenceStoreTest, RepeatedDamageNeverOverwritesAnEarlierDamagedCopy) {
    TempDir dir;
    const fs::path file = dir / "prefs.txt";
    // Nothing is flushed here, so there is no backup to recover from and each round sets another
    // main file aside.
    for (const std::string damaged : {"first", "second", "third"}) {
        writeBytes(file, damaged);
        Errors errors;
        PreferenceStore store(file, errors.sink());
        EXPECT_EQ(errors.lines.size(), 1u);
    }
    // A set makes the check independent of folder order; a copy that had been overwritten would be
    // missing from it.
    std::set<std::string> kept;
    for (const fs::path& aside : filesStartingWith(file, "prefs.txt.damaged-"))
        kept.insert(*readBytes(aside));
    EXPECT_EQ(kept, (std::set<std::string>{"first", "second", "third"}));
}

TEST(PreferenceStoreTest, LeftoverTempFilesAreIgnoredAndRemoved) {
    TempDir dir;
    const fs::path file = dir / "prefs.txt";
    {
        PreferenceStore store(file);
        store.setInt("laps", 4);
        ASSERT_TRUE(store.flush());
    }
    // Cut-off contents, as a save interrupted before its rename would leave. They must not be
    // loaded in place of the intact main file.
    writeBytes(withSuffix(file, ".tmp"), "half a sa");
    writeBytes(withSuffix(file, ".bak.tmp"), "half a co");
    Errors errors;
    PreferenceStore store(file, errors.sink());
    EXPECT_TRUE(errors.lines.empty());
    EXPECT_EQ(store.getInt("laps"), 4);
    // No flush has run, so the constructor is what removes them.
    EXPECT_FALSE(fs::exists(withSuffix(file, ".tmp")));
    EXPECT_FALSE(fs::exists(withSuffix(file, ".bak.tmp")));
}

// Saves into a folder that `breakIt` (called every frame, so it must be idempotent) makes unwritable:
// one line per streak, values kept in memory, the file on disk untouched, and a save once `fixIt` ran.
void expectFailureStreak(const fs::path& file, const std::function<void()>& breakIt,
                         const std::function<void()>& fixIt, const std::string& osError) {
    Errors errors;
    PreferenceStore store(file, errors.sink());
    // Saves once while all is well, so there is a file on disk that the failures could harm.
    store.setInt("laps", 1);
    ASSERT_TRUE(store.flush());
    breakIt();
    // Read after breaking, because breakIt may take the file away itself. It is then nullopt, and
    // the later comparison checks that the file is still unreadable.
    const std::optional<std::string> before = readBytes(file);
    // Each frame sets a new value, so each flush has something to write and fails anew: three
    // failures, one line.
    for (int frame = 2; frame <= 4; ++frame) {
        breakIt();
        store.setInt("laps", frame);
        EXPECT_FALSE(store.flush());
    }
    ASSERT_EQ(errors.lines.size(), 1u) << "one line per streak of failures";
    EXPECT_NE(errors.lines[0].find(file.string()), std::string::npos) << errors.lines[0];
    EXPECT_NE(errors.lines[0].find(osError), std::string::npos) << errors.lines[0];
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(store.getInt("laps"), 4);
    EXPECT_EQ(readBytes(file), before) << "a failed save must not touch the file on disk";

    fixIt();
    // No setter ran since the last failure; the pending value 4 alone must make this flush write.
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(errors.lines.size(), 1u);
    {
        Errors reopenErrors;
        PreferenceStore reopened(file, reopenErrors.sink());
        EXPECT_TRUE(reopenErrors.lines.empty());
        EXPECT_EQ(reopened.getInt("laps"), 4);
    }

    // The success above ended the first streak, so this failure has to add a second line.
    breakIt();
    store.setInt("laps", 5);
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(errors.lines.size(), 2u) << "a new streak after a success is reported again";
    // Leaves the folder usable again, so that TempDir can delete it.
    fixIt();
}

TEST(PreferenceStoreTest, SaveFailsWhileTempPathIsBlocked) {
    TempDir dir;
    const fs::path file = dir / "prefs.txt";
    const fs::path temp = withSuffix(file, ".tmp");
    // A folder in place of the temp file cannot be opened for writing, and its child keeps a plain
    // remove from clearing it. It appears after the store was opened, since the constructor moves
    // such folders aside.
    expectFailureStreak(
        file, [&] { fs::create_directories(temp / "occupied"); }, [&] { fs::remove_all(temp); },
        "Is a directory");
}

TEST(PreferenceStoreTest, SaveFailsWhileFolderIsAFile) {
    TempDir dir;
    const fs::path folder = dir / "saves";
    const fs::path file = folder / "prefs.txt";
    // The fix only deletes the file standing in for the folder, so the save that follows must also
    // create the folder again.
    expectFailureStreak(
        file,
        [&] {
            // Later calls find the file already in place and must leave it alone.
            if (fs::is_regular_file(folder)) return;
            fs::remove_all(folder);
            writeBytes(folder, "x");
        },
        [&] { fs::remove(folder); }, "Not a directory");
}

TEST(PreferenceStoreTest, SaveFailsWhileDiskIsFull) {
    // The device is particular to some platforms, so the test is skipped where it is missing.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to stand in for a full disk";
    TempDir dir;
    const fs::path file = dir / "prefs.txt";
    const fs::path temp = withSuffix(file, ".tmp");
    // Every byte written through the temp name lands on a device that is always full.
    expectFailureStreak(
        file,
        [&] {
            // The link already exists from the second call on; the error code absorbs that instead
            // of throwing.
            std::error_code ec;
            fs::create_symlink("/dev/full", temp, ec);
        },
        [&] { fs::remove(temp); }, "No space left on device");
}

TEST(PreferenceStoreTest, SaveFailsWhileFolderIsReadOnly) {
    TempDir dir;
    const fs::path folder = dir / "saves";
    const fs::path file = folder / "prefs.txt";
    // Root ignores folder permissions: as root the store runs in a child that is not.
    giveToNobody(folder.parent_path());
    runWithoutRoot([&] {
        // Mode 0555 still lets the file be listed and read, so its contents can be compared, but
        // no temp file can be created in the folder.
        expectFailureStreak(
            file, [&] { fs::permissions(folder, fs::perms(0555)); },
            [&] { fs::permissions(folder, fs::perms(0755)); }, "Permission denied");
    });
}

TEST(PreferenceStoreTest, BackupRefreshFailureIsReportedAndRetried) {
    TempDir dir;
    const fs::path file = dir / "prefs.txt";
    const fs::path bakTemp = withSuffix(file, ".bak.tmp");
    Errors errors;
    PreferenceStore store(file, errors.sink());
    // Blocks only the temp name of the backup, so the main file can still be saved. It has to come
    // after the constructor, which would move the folder aside.
    fs::create_directories(bakTemp / "occupied");
    store.setInt("laps", 2);
    EXPECT_FALSE(store.flush());
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find(bakTemp.string()), std::string::npos) << errors.lines[0];
    EXPECT_TRUE(store.dirty()) << "the copy is still owed";
    // A second store on the same path reads what is on disk, not what the first one holds in
    // memory.
    EXPECT_EQ(PreferenceStore(file).getInt("laps"), 2) << "the main file was saved first";

    fs::remove_all(bakTemp);
    EXPECT_TRUE(store.flush());
    // With the main file gone the value can only come from the backup, which proves that the retry
    // refreshed it.
    fs::remove(file);
    EXPECT_EQ(PreferenceStore(file).getInt("laps"), 2) << "the copy caught up";
}

// Rows run from strongest to weakest: the explicit path, then the XDG folder, then the home
// folder, then a bare file name. An empty variable counts as unset, and a relative XDG folder is
// passed over in favour of the home folder.
TEST(PreferenceStoreTest, DefaultPathFollowsEnvironment) {
    struct Case {
        const char* prefs;
        const char* xdg;
        const char* home;
        fs::path expected;
    };
    const std::vector<Case> cases = {
        {"/p/custom.txt", "/xdg", "/home/u", "/p/custom.txt"},
        {nullptr, "/xdg", "/home/u", "/xdg/tarmac/prefs.txt"},
        {"", "/xdg", "/home/u", "/xdg/tarmac/prefs.txt"},
        {nullptr, nullptr, "/home/u", "/home/u/.local/share/tarmac/prefs.txt"},
        {nullptr, "", "/home/u", "/home/u/.local/share/tarmac/prefs.txt"},
        {nullptr, "relative/xdg", "/home/u", "/home/u/.local/share/tarmac/prefs.txt"},
        {nullptr, nullptr, nullptr, "prefs.txt"},
    };
    const char* names[] = {"TARMAC_PREFS", "XDG_DATA_HOME", "HOME"};
    // Copied into strings, because the pointer from getenv may stop being valid once the variable
    // is set again.
    std::vector<std::optional<std::string>> saved;
    for (const char* n : names) {
        const char* value = std::getenv(n);
        saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
    auto setOrUnset = [](const char* n, const char* value) {
        if (value) {
            ::setenv(n, value, 1);
        } else {
            ::unsetenv(n);
        }
    };
    for (const Case& c : cases) {
        setOrUnset(names[0], c.prefs);
        setOrUnset(names[1], c.xdg);
        setOrUnset(names[2], c.home);
        // EXPECT rather than ASSERT, so a failed row does not return before the environment is
        // restored below.
        EXPECT_EQ(PreferenceStore::defaultPath(), c.expected)
            << (c.prefs ? c.prefs : "-") << " " << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-");
    }
    for (std::size_t i = 0; i < saved.size(); ++i)
        setOrUnset(names[i], saved[i] ? saved[i]->c_str() : nullptr);
}

// Ties a second key to the counter, so a file mixing two saves shows itself: counter 5 requires
// check 38.
int checkOf(int counter) {
    return counter * 7 + 3;
}

// Collects a whole int, as a pipe may hand over fewer bytes than asked. Returns false on an error
// or once the pipe is empty and its write ends are closed; a signal only causes another try.
bool readInt(int fd, int& value) {
    char bytes[sizeof(int)];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        ssize_t n = ::read(fd, bytes + got, sizeof bytes - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    std::memcpy(&value, bytes, sizeof value);
    return true;
}

// The child: saves a counter and values derived from it as fast as it can, telling the parent after
// every save that returned true. Never returns.
[[noreturn]] void runWriter(const fs::path& file, int ackFd) {
    // Ends the child on the first reported error. The different exit codes tell the parent which
    // step failed, and _exit skips the exit handlers and buffers inherited from the test process.
    PreferenceStore store(file, [](const std::string&) { ::_exit(3); });
    // Resumes from what the previous round left on disk, so the counter grows across rounds.
    int counter = store.getInt("counter");
    for (int i = 0; i < 1000000; ++i) {
        ++counter;
        store.setInt("counter", counter);
        store.setInt("check", checkOf(counter));
        store.setFloat("half", counter * 0.5f);
        if (!store.flush()) ::_exit(2);
        // Sent only after flush returned true, so the parent never hears of a counter that was not
        // yet saved.
        if (::write(ackFd, &counter, sizeof counter) != sizeof counter) ::_exit(4);
    }
    ::_exit(0);
}

TEST(PreferenceStoreTest, SurvivesBeingKilledMidSave) {
    TempDir dir;
    const fs::path file = dir / "prefs.txt";
    // The seed fixes the delays, but not where in a save the kill lands; that depends on
    // scheduling, hence the many rounds.
    std::mt19937 rng(20240611);
    int lastLoaded = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            runWriter(file, fds[1]);
        }
        ::close(fds[1]);
        // Waiting for the first save guarantees progress every round; the kill then lands anywhere after it.
        int acknowledged = 0;
        // False if the child died before its first save: the parent has closed its own write end,
        // so the child's death ends the pipe instead of leaving this read waiting.
        const bool started = readInt(fds[0], acknowledged);
        // Between 0 and 3000 microseconds, to spread the kills over different points of a save.
        if (started) std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3001));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Acknowledgements sent before the kill are still in the pipe. The child is dead, so the
        // loop ends, and the last value read is the highest.
        for (int value; readInt(fds[0], value);)
            acknowledged = value;
        ::close(fds[0]);
        // Checked only after the child is reaped and the pipe closed, since a failed ASSERT leaves
        // the test at once.
        ASSERT_TRUE(started) << "the writer failed before its first save, exit status " << status;
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, exit status " << status;

        Errors errors;
        PreferenceStore store(file, errors.sink());
        ASSERT_TRUE(errors.lines.empty()) << errors.lines[0];
        const int counter = store.getInt("counter");
        // All three values must come from one save, whichever save that was.
        ASSERT_EQ(store.getInt("check"), checkOf(counter));
        ASSERT_EQ(store.getFloat("half"), counter * 0.5f);
        // The counter may be ahead of the acknowledgement, because the kill can land between the
        // save and the message about it.
        ASSERT_GE(counter, acknowledged) << "a save that returned true was lost";
        // Strictly greater, as the child started from lastLoaded and completed at least one more
        // save.
        ASSERT_GT(counter, lastLoaded);
        lastLoaded = counter;
    }
}

} // namespace

TEST(PreferenceStoreTest, WritesTheStoreCouldNotLoadAgainAreRefusedAndTheFileKept) {
    TempDir dir;
    const fs::path file = dir / "prefs.txt";
    Errors errors;
    {
        PreferenceStore store(file, errors.sink());
        store.setInt("z1", 7);
        ASSERT_TRUE(store.flush());
        const std::string saved = *readBytes(file);
        // Far too long a key: the store must refuse it when it is set, not write a file that it
        // would reject at the next load.
        store.setInt(std::string(3'000'000, 'k'), 1);
        store.setInt(std::string(3'000'000, 'k'), 2); // the same refusal is not reported twice
        // Each '%' takes three bytes once escaped, so this key comes to 3075 bytes in the file.
        store.setFloat(std::string(1025, '%'), 1.0f);
        EXPECT_FALSE(store.hasKey(std::string(3'000'000, 'k')));
        // A refused write leaves nothing pending, so flush succeeds and the file keeps its earlier
        // bytes.
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(*readBytes(file), saved);
        ASSERT_EQ(errors.lines.size(), 2u);
        EXPECT_NE(errors.lines[0].find("refused to write key \"kkk"), std::string::npos) << errors.lines[0];
        EXPECT_NE(errors.lines[0].find("(3000000 bytes)"), std::string::npos);
        // The message may quote only the start of the key, or the line would run to megabytes.
        EXPECT_LT(errors.lines[0].size(), 300u);
        // Many long keys (spaces take three bytes each in the file) fill it up to what a load takes, no
        // further.
        int taken = 0;
        for (int i = 0; i < 8000; ++i) {
            // The leading number makes each key distinct; its 1000 spaces become 3000 bytes in the
            // file.
            std::string key = std::to_string(i) + std::string(1000, ' ');
            store.setInt(key, i);
            // Adds one for each key that was accepted.
            taken += store.hasKey(key);
        }
        // Some of the keys must be refused for lack of room, but only after well over 5000 × 3000
        // bytes, about 15 MB, were taken.
        EXPECT_GT(taken, 5000);
        EXPECT_LT(taken, 8000);
        ASSERT_TRUE(store.flush());
    }
    // Drops whatever the filling reported, so only lines from the reload count. That reload shows
    // that a file filled to the limit can still be read.
    errors.lines.clear();
    PreferenceStore again(file, errors.sink());
    EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
    EXPECT_EQ(again.getInt("z1"), 7);
}

TEST(PreferenceStoreTest, ADamagedCopyBesideAGoodFileIsRepairedAtLoad) {
    TempDir dir;
    const fs::path file = dir / "prefs.txt";
    {
        PreferenceStore store(file);
        store.setInt("laps", 3);
        ASSERT_TRUE(store.flush());
    }
    writeBytes(withSuffix(file, ".bak"), "scribbled over");
    Errors errors;
    PreferenceStore store(file, errors.sink());
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("last good copy"), std::string::npos) << errors.lines[0];
    EXPECT_NE(errors.lines[0].find("wrote it again"), std::string::npos) << errors.lines[0];
    // No flush was called: the constructor itself rewrote the copy from the good main file.
    EXPECT_EQ(readBytes(withSuffix(file, ".bak")), readBytes(file));
    // Searches by content, so the test does not depend on the name given to the copy kept aside.
    bool keptAside = false;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        keptAside |= readBytes(entry.path()) == std::optional<std::string>("scribbled over");
    EXPECT_TRUE(keptAside);
}

TEST(PreferenceStoreTest, FoldersInThePlaceOfTempFilesAreMovedAsideSoSavesWork) {
    TempDir dir;
    const fs::path file = dir / "prefs.txt";
    // Created before the store is opened, so it is the constructor that has to deal with them.
    for (const char* suffix : {".tmp", ".bak.tmp"})
        fs::create_directories(withSuffix(file, suffix) / "inside");
    Errors errors;
    PreferenceStore store(file, errors.sink());
    // One line for each folder moved.
    EXPECT_EQ(errors.lines.size(), 2u);
    store.setInt("laps", 5);
    EXPECT_TRUE(store.flush()) << (errors.lines.empty() ? "" : errors.lines.back());
    EXPECT_EQ(PreferenceStore(file).getInt("laps"), 5);
    int asideFolders = 0;
    // Looks for the child as well, so a folder that was emptied or recreated does not count as
    // kept.
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        asideFolders += entry.is_directory() && fs::exists(entry.path() / "inside");
    EXPECT_EQ(asideFolders, 2);
}
