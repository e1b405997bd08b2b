#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/RepeatedLine.h"

namespace sl {

// Key-value store of ints, floats and strings kept across runs in a JSON file. Every change is
// saved at once, atomically: a crash at any point leaves either the old or the new file.
// Memory-only until open() is given a path.
//
// Several processes may share the file (two instances of the game on one machine): a save holds
// an exclusive lock on the file's folder, reads the file again and writes this store's own
// changes over what is there, so no instance loses another's keys. A path that is a symbolic
// link is followed, and stays a link.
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

    // Loads the file (a missing one is an empty store). A file that is not a JSON object, or
    // cannot be read, is moved aside with a warning in the log and the store starts empty. A bad
    // entry (a value of the wrong type, an unknown section, a key given twice) is dropped with a
    // warning naming it; the other entries are kept, and the original file is moved aside and
    // replaced by one holding the good entries. False is returned in both cases.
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

    // Writes the file now: what another process saved meanwhile, with this store's changes since
    // its last good save over it. True when it is on disk (always true when memory-only).
    bool save();

    std::vector<std::string> keys() const;  // sorted
    const Entries& entries() const { return values_; }

    void setSaveHook(SaveHook hook) { saveHook_ = std::move(hook); }

    // $XDG_DATA_HOME (or ~/.local/share) + "/Velmora/Siegeline/prefs.json"; empty without a home.
    static std::string defaultPath();

private:
    enum class Current { Missing, Good, Repaired, Unusable, NotAFile };
    // Reads the file as it is now. A file with bad entries gives the good ones and is moved
    // aside (Repaired); one that cannot be read at all is moved aside (Unusable). Warns for both.
    Current readCurrent(Entries& out);
    void store(std::string_view key, Value value);
    // Renames the file out of the way, to `aside`; 0, or the errno of the failure.
    int moveAside(std::string& aside);
    // Writes `values` as the whole file; the caller holds the lock.
    bool write(const Entries& values);
    void warn(const std::string& text);

    std::string path_;
    std::string file_;  // path_ with symbolic links followed: what is written
    Log* log_ = nullptr;
    Entries values_;
    // This store's changes not yet saved: a value, or nullopt for a deleted key. `cleared_`: the
    // whole file goes, then these apply.
    std::map<std::string, std::optional<Value>, std::less<>> changes_;
    bool cleared_ = false;
    bool unsaved_ = false;  // the last save failed, so an unchanged write must still save
    SaveHook saveHook_;
    RepeatedLine failures_;  // a disk that stays full fails every save the same way
};

}  // namespace sl
