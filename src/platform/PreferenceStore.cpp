/*
 * Keeps int and float settings in a map in memory and saves them as a checksummed text file with a
 * second copy beside it. The constructor loads the main file and falls back to the copy when the
 * main one is missing or damaged. Setters change only the map and mark it dirty; nothing reaches
 * the disk until flush encodes the whole map and writes the main file, then the copy. The parser
 * accepts a file whole or not at all, so what the setters let in must stay within what loading
 * accepts. Trouble goes to the error sink as text, not to the caller as an exception.
 */
#include "platform/PreferenceStore.h"

#include "platform/DurableFile.h"
#include "platform/Format.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <string_view>
#include <sys/types.h>
#include <system_error>
#include <unistd.h>

// The file, one entry per line:
//
//   tarmac-prefs 1
//   f <key> <IEEE-754 bits as 8 hex digits>
//   i <key> <decimal int>
//   checksum <FNV-1a 64 of every byte above, 16 hex digits>
//
// Keys are percent-encoded (any byte outside '!'..'~', and '%' itself), so a line always splits into three
// fields on single spaces. Floats are stored as their bits so they come back exactly, whatever the locale.
// The file must end with the checksum line and a newline; anything else counts as damage.

namespace fs = std::filesystem;

namespace platform {
namespace {

// Compared with the first line exactly, so changing this text makes every file already saved count
// as damaged.
constexpr std::string_view kHeader = "tarmac-prefs 1";
constexpr std::string_view kChecksumTag = "checksum ";
// Far above any real store; stops a stray huge file from being read into memory.
constexpr std::size_t kMaxFileSize = 16u << 20;
// Far above any real key. Writes that would make a file the store refuses to load are refused instead.
constexpr std::size_t kMaxKeyBytes = 1024;
// Room for the header and checksum lines.
constexpr std::size_t kFramingBytes = 64;

// Highest digit first, with leading zeros, so the width is fixed: for 8 digits the shift runs 28,
// 24, ... 0, and 1.0f (bits 0x3f800000) becomes "3f800000".
void appendHex(std::string& out, std::uint64_t value, int digits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += kDigits[(value >> shift) & 0xf];
}

// Exactly `digits` hex digits, nothing else.
template <typename T> bool parseHex(std::string_view text, std::size_t digits, T& out) {
    // The fixed length also rules out overflow: 8 digits fill a 32-bit value and 16 a 64-bit one.
    // A piece cut short by the end of the text fails here too.
    if (text.size() != digits) return false;
    for (char c : text) {
        // Both cases must pass: checksums and floats are written in lower case, key escapes in
        // upper case.
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, 16);
    return ec == std::errc() && end == text.data() + text.size();
}

// The whole text must be one int in range: "12x" fails because parsing stops before the x,
// "2147483648" because it does not fit.
bool parseInt(std::string_view text, int& out) {
    if (text.empty() || text[0] == '+') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Copying the bytes keeps the sign of zero and the exact bits of a NaN, which a numeric conversion
// would not.
std::uint32_t floatBits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float floatFromBits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Shared by the key writer, the key reader and the size bound. The three must agree, or saved keys
// would be refused on loading or counted too short.
bool plainKeyByte(unsigned char c) {
    return c > ' ' && c < 0x7f && c != '%';
}

// "a b%" is written as "a%20b%25". The loop variable is unsigned so that bytes from 0x80 up give a
// table index of 8 to 15 and not a negative one.
void appendKey(std::string& out, const std::string& key) {
    for (unsigned char c : key) {
        if (plainKeyByte(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            static constexpr char kDigits[] = "0123456789ABCDEF";
            out += kDigits[c >> 4];
            out += kDigits[c & 0xf];
        }
    }
}

// The most bytes the line of `key` can take in the file, whatever its value.
std::size_t lineBound(const std::string& key) {
    // The key "a b" encodes to 5 bytes, giving 2 + 5 + 1 + 11 + 1 = 20. A float's value takes 8
    // characters, so the 11 of the longest int covers both types.
    std::size_t encoded = 0;
    for (unsigned char c : key)
        encoded += plainKeyByte(c) ? 1 : 3;
    return 2 + encoded + 1 + 11 + 1; // "i KEY -2147483648\n"
}

// Raw bytes that the writer would have escaped are refused, but needless escapes are accepted:
// "%41" reads as "A". On failure `key` may hold the part decoded so far.
bool decodeKey(std::string_view text, std::string& key) {
    key.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            unsigned byte = 0;
            // With '%' as the last byte, substr starts exactly at the end and gives an empty
            // piece, which parseHex refuses by its length.
            if (!parseHex(text.substr(i + 1, 2), 2, byte)) return false;
            key += static_cast<char>(byte);
            i += 2;
        } else if (plainKeyByte(c)) {
            key += static_cast<char>(c);
        } else {
            return false;
        }
    }
    return true;
}

using Values = std::map<std::string, std::variant<int, float>>;

// The map is walked in key order, so equal contents always give the same bytes.
std::string encode(const Values& values) {
    std::string out(kHeader);
    out += '\n';
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value)) {
            out += "i ";
            appendKey(out, key);
            out += ' ';
            // The longest int takes 11 characters. to_chars adds no terminator, hence the append
            // up to result.ptr.
            char digits[16];
            auto result = std::to_chars(digits, digits + sizeof digits, *i);
            out.append(digits, result.ptr);
        } else {
            out += "f ";
            appendKey(out, key);
            out += ' ';
            appendHex(out, floatBits(std::get<float>(value)), 8);
        }
        out += '\n';
    }
    // Taken before the tag is appended, so it covers the header and entries up to their last
    // newline: the same bytes parse calls `body`.
    std::uint64_t checksum = Checksum64(out);
    out += kChecksumTag;
    appendHex(out, checksum, 16);
    out += '\n';
    return out;
}

// The default status is Missing, so an empty Contents stands for a file that does not exist.
struct Contents {
    enum class Status { Ok, Missing, Damaged };
    Status status = Status::Missing;
    Values values;
    std::string problem; // why it counts as damaged
};

Contents damaged(std::string problem) {
    return {Contents::Status::Damaged, {}, std::move(problem)};
}

// The checksum is verified before any entry is read. The line checks after it catch text that is
// intact but not in this format, and any failure discards the entries read so far.
Contents parse(std::string_view text) {
    if (text.empty()) return damaged("empty file");
    if (text.back() != '\n') return damaged("truncated: no final newline");
    // Without the final newline, rfind lands on the one before the last line. A file of a single
    // line has none, so its last line starts at 0.
    const std::string_view lines = text.substr(0, text.size() - 1);
    std::size_t lastStart = lines.rfind('\n');
    lastStart = lastStart == std::string_view::npos ? 0 : lastStart + 1;
    // The body keeps its own last newline, both for the checksum and because the loop below relies
    // on finding a newline for every line left.
    std::string_view body = text.substr(0, lastStart);
    const std::string_view last = lines.substr(lastStart);
    if (last.substr(0, kChecksumTag.size()) != kChecksumTag) return damaged("truncated: no checksum line");
    std::uint64_t stored = 0;
    if (!parseHex(last.substr(kChecksumTag.size()), 16, stored)) return damaged("malformed checksum line");
    if (stored != Checksum64(body)) return damaged("checksum mismatch");

    Contents contents{Contents::Status::Ok, {}, {}};
    std::size_t lineNumber = 0;
    std::string key;
    while (!body.empty()) {
        std::size_t end = body.find('\n');
        std::string_view line = body.substr(0, end);
        body.remove_prefix(end + 1);
        ++lineNumber;
        if (lineNumber == 1) {
            if (line != kHeader) return damaged("unknown header");
            continue;
        }
        std::string where = "line " + std::to_string(lineNumber);
        std::size_t firstSpace = line.find(' ');
        std::size_t secondSpace =
            firstSpace == std::string_view::npos ? firstSpace : line.find(' ', firstSpace + 1);
        if (secondSpace == std::string_view::npos) return damaged(where + " is malformed");
        std::string_view tag = line.substr(0, firstSpace);
        // Takes everything after the second space, so in "i a 5 6" the value is "5 6" and parseInt
        // refuses it.
        std::string_view valueText = line.substr(secondSpace + 1);
        if (!decodeKey(line.substr(firstSpace + 1, secondSpace - firstSpace - 1), key))
            return damaged(where + " has a malformed key");
        std::variant<int, float> value;
        if (tag == "i") {
            int i = 0;
            if (!parseInt(valueText, i)) return damaged(where + " has a malformed int");
            value = i;
        } else if (tag == "f") {
            std::uint32_t bits = 0;
            if (!parseHex(valueText, 8, bits)) return damaged(where + " has a malformed float");
            value = floatFromBits(bits);
        } else {
            return damaged(where + " has an unknown type");
        }
        // Compares decoded keys, so two spellings of one key, such as "A" and "%41", also count as
        // a repeat.
        if (!contents.values.emplace(key, value).second) return damaged(where + " repeats a key");
    }
    // A file with only a valid checksum line has an empty body, so the loop never got to check the
    // header.
    if (lineNumber == 0) return damaged("unknown header");
    return contents;
}

// A file that exists but cannot be read counts as damaged, not missing, so that load does not take
// it for a fresh install.
Contents readContents(const fs::path& file) {
    const FileRead read = ReadWholeFile(file, kMaxFileSize);
    if (read.status == FileRead::Status::Missing) return {};
    if (read.status == FileRead::Status::Failed) return damaged(read.problem);
    return parse(read.bytes);
}

bool sameValue(const std::variant<int, float>& a, const std::variant<int, float>& b) {
    // Int 1 and float 1 differ, since the stored type decides which getter sees the value.
    if (a.index() != b.index()) return false;
    if (const int* i = std::get_if<int>(&a)) return *i == std::get<int>(b);
    // Bitwise, so that writing -0 over 0 still counts as a change.
    return floatBits(std::get<float>(a)) == floatBits(std::get<float>(b));
}

} // namespace

PreferenceStore::PreferenceStore(fs::path file, ErrorSink onError)
    : file_(std::move(file)), onError_(std::move(onError)) {
    // Nothing thrown while loading leaves the constructor; the store then starts empty instead of
    // half filled.
    try {
        load();
    } catch (const std::exception& e) {
        values_.clear();
        report("preferences: could not load " + file_.string() + " (" + e.what() + "); starting fresh");
    }
    // load fills the map without going through set, so its keys are counted here, once it is
    // settled which file they came from.
    for (const auto& entry : values_)
        bytesBound_ += lineBound(entry.first);
}

void PreferenceStore::load() {
    const fs::path backup = WithSuffix(file_, ".bak");
    // A temp file is only ever a save cut short; the real file beside it is still whole. Anything else of
    // that name (a folder) would block every save: it is moved aside like a damaged file.
    for (const fs::path& temp : {WithSuffix(file_, ".tmp"), WithSuffix(backup, ".tmp")}) {
        // unlink removes files and links but not folders, so a folder is what the check below
        // looks for; symlink_status keeps it from following a link.
        if (::unlink(temp.c_str()) == 0 || errno == ENOENT) continue;
        std::error_code ec;
        if (fs::is_directory(fs::symlink_status(temp, ec)))
            report("preferences: " + temp.string() + " is a folder in the way of saving; " + SetAside(temp));
    }

    Contents main = readContents(file_);
    // A readable main file wins whatever the copy holds; the copy is then only checked for damage.
    if (main.status == Contents::Status::Ok) {
        values_ = std::move(main.values);
        repairCopy(backup);
        return;
    }
    Contents copy = readContents(backup);
    const std::string prefix = "preferences: " + file_.string();
    if (main.status == Contents::Status::Missing) {
        // dirty_ stays as it was, so a fresh install writes no file until a value is set.
        if (copy.status == Contents::Status::Missing) return; // a fresh install
        if (copy.status == Contents::Status::Ok) {
            values_ = std::move(copy.values);
            dirty_ = true; // so the next flush puts the main file back
            report(prefix + " is missing; restored the last good copy " + backup.string());
            return;
        }
        report(prefix + " is missing and its last good copy " + backup.string() + " is damaged (" +
               copy.problem + "); " + SetAside(backup) + "; starting fresh");
        return;
    }
    // Handled before the copy's values are taken over and dirty_ is set, since the next flush
    // writes a new file under this name.
    std::string line = prefix + " is damaged (" + main.problem + "); " + SetAside(file_);
    if (copy.status == Contents::Status::Ok) {
        values_ = std::move(copy.values);
        dirty_ = true;
        line += "; restored the last good copy " + backup.string();
    } else if (copy.status == Contents::Status::Missing) {
        line += "; no last good copy at " + backup.string() + ", starting fresh";
    } else {
        line += "; the last good copy " + backup.string() + " is damaged too (" + copy.problem + "), " +
                SetAside(backup) + "; starting fresh";
    }
    report(line);
}

// Needs values_ already filled from the main file, as the copy is written from it. A missing copy
// is left for the next successful flush to create, and an intact one is kept even if its values
// differ.
void PreferenceStore::repairCopy(const fs::path& backup) {
    const Contents copy = readContents(backup);
    if (copy.status != Contents::Status::Damaged) return;
    std::string line = "preferences: the last good copy " + backup.string() + " is damaged (" + copy.problem +
                       "); " + SetAside(backup);
    const std::string problem = WriteDurably(backup, encode(values_));
    report(line + (problem.empty() ? "; wrote it again from " + file_.string()
                                   : "; could not write it again (" + problem + ")"));
}

// A key stored as a float gives 0, just like a missing one: nothing is converted. hasKey and
// isFloat tell the cases apart.
int PreferenceStore::getInt(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : 0;
}

float PreferenceStore::getFloat(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0.0f;
    const float* value = std::get_if<float>(&it->second);
    return value ? *value : 0.0f;
}

// The argument's type picks the stored type, so setting an int over a float makes getFloat return
// 0 for that key.
void PreferenceStore::setInt(const std::string& key, int value) {
    set(key, value);
}

void PreferenceStore::setFloat(const std::string& key, float value) {
    set(key, value);
}

void PreferenceStore::set(const std::string& key, Value value) {
    // Only new keys are checked: a line's bound does not depend on its value, so overwriting
    // cannot make the file outgrow the limit.
    if (!values_.count(key)) {
        const std::size_t line = lineBound(key);
        // The key limit counts raw bytes: 1024 that all need escaping take 3 * 1024 + 15 = 3087 in
        // the file. The header and checksum lines need 15 + 26 = 41 bytes, within the 64 held
        // back.
        const char* why = key.size() > kMaxKeyBytes ? "keys are at most 1024 bytes"
                          : bytesBound_ + line > kMaxFileSize - kFramingBytes
                              ? "the file would grow past the 16 MiB it may load"
                              : nullptr;
        if (why) {
            if (key != lastRefused_)
                report("preferences: refused to write key " + quoted(key) + " (" +
                       std::to_string(key.size()) + " bytes): " + why + "; the saved file is unchanged");
            // Remembers just one key, so repeated writes of the same refused key are reported
            // once, while two refused keys taking turns are reported each time.
            lastRefused_ = key;
            return;
        }
        bytesBound_ += line;
    }
    // One lookup both inserts a new key and finds an old one. A new key marks the store dirty even
    // with value 0, because hasKey now answers differently.
    auto [it, inserted] = values_.try_emplace(key, value);
    if (!inserted) {
        // Rewriting an unchanged value every frame should not cost a save.
        if (sameValue(it->second, value)) return;
        it->second = value;
    }
    dirty_ = true;
}

bool PreferenceStore::hasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

bool PreferenceStore::isFloat(const std::string& key) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<float>(it->second);
}

// Copies in the map's sorted order, so the caller may set values while walking the list.
std::vector<std::string> PreferenceStore::keys() const {
    std::vector<std::string> result;
    result.reserve(values_.size());
    for (const auto& entry : values_)
        result.push_back(entry.first);
    return result;
}

// True means nothing is left to save. After a failure dirty_ stays set, so the next call tries
// everything again.
bool PreferenceStore::flush() {
    if (!dirty_) return true;
    std::string problem;
    try {
        const fs::path parent = file_.parent_path();
        std::error_code ec;
        if (!parent.empty()) fs::create_directories(parent, ec);
        if (ec) {
            problem = "creating folder " + parent.string() + ": " + ec.message();
        } else {
            // Encoded once so both files get identical bytes. If only the copy fails, the flush
            // still counts as failed and the next one rewrites the main file too.
            const std::string bytes = encode(values_);
            problem = WriteDurably(file_, bytes);
            // The copy is refreshed only once the main file is safely in place.
            if (problem.empty()) problem = WriteDurably(WithSuffix(file_, ".bak"), bytes);
        }
    } catch (const std::exception& e) {
        problem = e.what();
    }
    if (problem.empty()) {
        dirty_ = false;
        // Ends the streak, so a later failure is reported again.
        failing_ = false;
        return true;
    }
    // Saves are retried every frame with writes; one line per streak is enough.
    if (!failing_)
        report("preferences: could not save " + file_.string() + " (" + problem +
               "); keeping changes in memory and retrying");
    failing_ = true;
    return false;
}

void PreferenceStore::report(const std::string& line) const {
    if (onError_) onError_(line);
}

namespace {

// getenv gives null for an unset name, which a std::string must not be built from; unset and empty
// both come out as "".
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The XDG rules ignore a relative data folder, as they do an empty one.
std::string dataHome() {
    std::string data = environment("XDG_DATA_HOME");
    return fs::path(data).is_absolute() ? data : "";
}

} // namespace

// TARMAC_PREFS names the file itself, while the other two name a folder to build on: HOME=/home/u
// gives /home/u/.local/share/tarmac/prefs.txt. The last resort is relative to the working
// directory.
fs::path PreferenceStore::defaultPath() {
    // Set but empty counts as unset, as the XDG rules say.
    if (std::string prefs = environment("TARMAC_PREFS"); !prefs.empty()) return prefs;
    if (std::string data = dataHome(); !data.empty()) return fs::path(data) / "tarmac" / "prefs.txt";
    if (std::string home = environment("HOME"); !home.empty())
        return fs::path(home) / ".local" / "share" / "tarmac" / "prefs.txt";
    return "prefs.txt";
}

std::string PreferenceStore::defaultPathNote() {
    const fs::path path = defaultPath();
    if (path != "prefs.txt") return {};
    std::error_code ec;
    // Resolved only for the message, so the player sees a full path; if that fails, the relative
    // name is shown.
    const fs::path where = fs::absolute(path, ec);
    return "preferences: neither HOME nor XDG_DATA_HOME is set, so progress is kept in " +
           (ec ? path : where).string() + " (set TARMAC_PREFS to keep it elsewhere)";
}

} // namespace platform
