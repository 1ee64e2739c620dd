#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// The player's saved settings and progress: named ints and floats kept in one small text file.
//
// Every save replaces the file atomically and refreshes a last good copy beside it, so a crash, a full
// disk or a damaged file never costs more than the writes not yet flushed. Problems are reported as
// single lines through the error sink; nothing throws.
class PreferenceStore {
public:
    using ErrorSink = std::function<void(const std::string&)>;

    // Opens the store at `file`, loading it and recovering from damage; `onError` gets one line per problem.
    explicit PreferenceStore(std::filesystem::path file, ErrorSink onError = {});

    // The int under `key`; 0 when missing or stored as a float.
    int getInt(const std::string& key) const;
    // The float under `key`; 0 when missing or stored as an int.
    float getFloat(const std::string& key) const;
    // Creates or overwrites `key` as an int (a float under that key is replaced).
    void setInt(const std::string& key, int value);
    // Creates or overwrites `key` as a float (an int under that key is replaced).
    void setFloat(const std::string& key, float value);
    // Whether `key` holds a value of either type.
    bool hasKey(const std::string& key) const;
    // Whether `key` holds a float (false when missing or an int).
    bool isFloat(const std::string& key) const;
    // Every key, sorted.
    std::vector<std::string> keys() const;
    // Whether writes are pending that have not reached disk yet.
    bool dirty() const { return dirty_; }
    // Writes pending changes to disk; false on failure (already reported).
    bool flush();
    // The file this store saves to.
    const std::filesystem::path& path() const { return file_; }

    // $TARMAC_PREFS if set, else $XDG_DATA_HOME/tarmac/prefs.txt (when absolute), else
    // $HOME/.local/share/tarmac/prefs.txt, else prefs.txt in the working folder.
    static std::filesystem::path defaultPath();
    // One line saying where progress is kept when the default path falls back to the working folder, else
    // empty.
    static std::string defaultPathNote();

private:
    using Value = std::variant<int, float>;

    void load();
    // Writes the last good copy again when it is damaged beside a good file.
    void repairCopy(const std::filesystem::path& backup);
    void set(const std::string& key, Value value);
    bool save();
    void report(const std::string& line) const;

    std::filesystem::path file_;
    ErrorSink onError_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
    // Set while saves keep failing, so a streak of failures is reported once.
    bool failing_ = false;
    // The most bytes the values can take in the file, and the last key refused for size.
    std::size_t bytesBound_ = 0;
    std::string lastRefused_;
};

} // namespace platform
