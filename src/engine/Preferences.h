#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace sl {

class Log;

// Key-value store of ints, floats and strings kept across runs in a JSON file. Every change is
// saved at once, atomically: a crash at any point leaves either the old or the new file.
// Memory-only until open() is given a path.
class Preferences {
public:
    using Value = std::variant<std::int32_t, float, std::string>;
    using Entries = std::map<std::string, Value, std::less<>>;

    // Points of a save, in order; the save hook is asked after each one.
    enum class SaveStep {
        TempCreated,      // empty temporary file created
        TempHalfWritten,  // half of the new content written
        TempWritten,      // all of it written
        TempSynced,       // temporary file flushed to disk
        TempClosed,
        Renamed,    // temporary file renamed over the real one
        DirSynced,  // directory entry flushed to disk
    };
    // Returning false stops the save at that step, leaving the files as a crash would.
    using SaveHook = std::function<bool(SaveStep)>;

    // Loads the file (a missing one is an empty store). A corrupt or unreadable file is moved
    // aside with a warning in the log, the store starts empty and false is returned.
    // An empty path makes the store memory-only.
    bool open(const std::string& path, Log& log);
    const std::string& path() const { return path_; }

    // A missing key, or one holding another type, reads as the default.
    int getInt(std::string_view key, int defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string getString(std::string_view key, std::string_view defaultValue = "") const;

    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes the file now; true when it is on disk (always true when memory-only).
    bool save();

    std::vector<std::string> keys() const;  // sorted
    const Entries& entries() const { return values_; }

    void setSaveHook(SaveHook hook) { saveHook_ = std::move(hook); }

    // $XDG_DATA_HOME (or ~/.local/share) + "/Velmora/Siegeline/prefs.json"; empty without a home.
    static std::string defaultPath();

private:
    void store(std::string_view key, Value value);
    void moveAside(const std::string& problem);

    std::string path_;
    Log* log_ = nullptr;
    Entries values_;
    bool unsaved_ = false;  // the last save failed, so an unchanged write must still save
    SaveHook saveHook_;
};

}  // namespace sl
