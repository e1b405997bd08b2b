/*
 * Keeps typed settings in memory and saves them to one JSON file at every effective change.
 * Loading sorts the text into good and bad entries; a damaged file is renamed aside and its good
 * entries are kept. A save takes an exclusive lock on the folder, reads the file again, lays the
 * recorded changes over what it finds and swaps the result in through a temporary file.
 * `changes_`, `cleared_` and `unsaved_` carry work that has not reached the disk from a failed
 * save to the next one. open() must come first, since it sets the path and log the rest relies on;
 * with an empty path everything stays in memory.
 */
#include "engine/Preferences.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/JsonReader.h"
#include "engine/Log.h"

namespace sl {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The section records the type, because a bare JSON number does not tell whether it was stored as
// an int or a float.
constexpr const char* kIntsSection = "ints";
constexpr const char* kFloatsSection = "floats";
constexpr const char* kStringsSection = "strings";

// JSON has no NaN or infinities; they are kept as these strings.
constexpr const char* kNaN = "NaN";
constexpr const char* kInfinity = "Infinity";
constexpr const char* kMinusInfinity = "-Infinity";

std::string errnoText(int error) {
    return std::strerror(error);
}

// Takes a number or one of the three special strings. The range is checked on the double, before
// the cast: 1e39 is finite as a double but above FLT_MAX (about 3.4e38), so it is refused rather
// than cast out of range.
std::optional<float> floatFrom(const Json& value) {
    if (value.is_number()) {
        const double d = value.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) {
            return std::nullopt;
        }
        return static_cast<float>(d);
    }
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text == kNaN) {
            return std::numeric_limits<float>::quiet_NaN();
        }
        if (text == kInfinity) {
            return std::numeric_limits<float>::infinity();
        }
        if (text == kMinusInfinity) {
            return -std::numeric_limits<float>::infinity();
        }
    }
    return std::nullopt;
}

// The unsigned test has to come first: is_number_integer() is also true for unsigned values, and a
// huge one read as int64 would turn negative. So 2147483648 is refused in the first branch and
// -2147483648 is accepted in the second. Numbers with a fraction part, even 3.0, are floats to the
// library and are refused.
std::optional<std::int32_t> intFrom(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            return static_cast<std::int32_t>(u);
        }
    } else if (value.is_number_integer()) {
        const auto i = value.get<std::int64_t>();
        if (i >= std::numeric_limits<std::int32_t>::min() &&
            i <= std::numeric_limits<std::int32_t>::max()) {
            return static_cast<std::int32_t>(i);
        }
    }
    return std::nullopt;
}

// Fills `out` with every good entry of the file's text; `dropped` gets a line for each bad one,
// naming it. False (with the problem) when the text is not a JSON object at all.
bool parse(const std::string& text, Preferences::Entries& out, std::vector<std::string>& dropped,
           std::string& problem) {
    Json root;
    if (!JsonReader::parse(text, root, problem)) {
        return false;
    }
    if (!root.is_object()) {
        problem = "not a JSON object";
        return false;
    }
    // Counts each key across all three sections, since one JSON object cannot show that a key also
    // stands in another.
    std::map<std::string, int, std::less<>> seen;
    for (const auto& [section, members] : root.items()) {
        // An unknown section costs only itself: it gets a line in `dropped`, which makes the
        // caller treat the file as repaired, not unusable.
        if (section != kIntsSection && section != kFloatsSection && section != kStringsSection) {
            dropped.push_back("unknown section '" + section + "'");
            continue;
        }
        if (!members.is_object()) {
            dropped.push_back("section '" + section + "', which is not an object");
            continue;
        }
        for (const auto& [key, value] : members.items()) {
            std::optional<Preferences::Value> typed;
            const char* expected = "a string";
            if (section == kIntsSection) {
                expected = "a whole number from -2147483648 to 2147483647";
                if (auto i = intFrom(value)) {
                    typed = *i;
                }
            } else if (section == kFloatsSection) {
                expected = "a float, \"NaN\", \"Infinity\" or \"-Infinity\"";
                if (auto f = floatFrom(value)) {
                    typed = *f;
                }
            } else if (value.is_string()) {
                typed = value.get<std::string>();
            }
            // Counted before the type check, so a bad entry still makes a key ambiguous: `a` as 1
            // in ints and as 5 in strings counts 2, and the good int is dropped as well.
            ++seen[key];
            if (!typed) {
                dropped.push_back("'" + key + "' in '" + section + "' (not " + expected + ")");
                continue;
            }
            out.emplace(key, std::move(*typed));
        }
    }
    // A key in two sections has no one value to keep.
    for (const auto& [key, count] : seen) {
        if (count > 1) {
            out.erase(key);
            dropped.push_back("'" + key + "' (given more than once)");
        }
    }
    return true;
}

// All three sections are written even when empty. The reverse of parse(): each value goes to the
// section of the type it holds, so a round trip gives back the same type.
std::string serialise(const Preferences::Entries& values) {
    Json root = {{kIntsSection, Json::object()},
                 {kFloatsSection, Json::object()},
                 {kStringsSection, Json::object()}};
    for (const auto& [key, value] : values) {
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            root[kIntsSection][key] = *i;
        } else if (const auto* f = std::get_if<float>(&value)) {
            if (std::isnan(*f)) {
                root[kFloatsSection][key] = kNaN;
            } else if (std::isinf(*f)) {
                root[kFloatsSection][key] = *f > 0 ? kInfinity : kMinusInfinity;
            } else {
                // Widening a float to double is exact, so casting the number back on load yields
                // the same float.
                root[kFloatsSection][key] = static_cast<double>(*f);
            }
        } else {
            root[kStringsSection][key] = std::get<std::string>(value);
        }
    }
    // Invalid UTF-8 is replaced rather than failing the whole save.
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// Returns false with `problem` filled in when the file cannot be opened. An empty file counts as
// read and gives empty text; whether that is usable is left to the parser.
bool readFile(const std::string& path, std::string& text, std::string& problem) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = "cannot open it: " + errnoText(errno);
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        problem = "cannot read it";
        return false;
    }
    text = std::move(buffer).str();
    return true;
}

// A single write() may take only part of the data: if 60 of 100 bytes go out, the loop moves on by
// 60 and asks for the other 40. An interrupted call is repeated. On false, errno still holds the
// reason, and callers must read it before any other call.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// UTC keeps the names in time order whatever the local time zone. The format gives 15 characters,
// well within the buffer.
std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

// A bare file name has an empty parent path, which cannot be opened as a folder, so it becomes
// ".".
fs::path folderOf(const std::string& file) {
    fs::path directory = fs::path(file).parent_path();
    return directory.empty() ? fs::path(".") : directory;
}

// Where a path leads once every symbolic link on it is followed (a link may point at a file
// that does not exist yet). A loop stops after a while, still at a link.
std::string followLinks(const std::string& path) {
    fs::path at = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(at, error)) || error) {
            break;
        }
        const fs::path target = fs::read_symlink(at, error);
        if (error) {
            break;
        }
        // A relative target counts from the folder of the link, not from the working directory:
        // /a/p pointing to ../b/p leads to /a/../b/p.
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    return at.string();
}

// A per-process name, so that no instance ever writes into another's half-written file.
std::string tempPathFor(const std::string& file) {
    // Stays in the folder of the file, because rename() only replaces a file within one file
    // system.
    return file + ".tmp." + std::to_string(::getpid());
}

// An exclusive lock on the folder holding the file, for as long as this lives. The folder, not
// the file, because a save replaces the file. The kernel drops it when the process dies.
class FolderLock {
public:
    // Waits until any other holder lets go. The lock belongs to this one open() of the folder, so
    // a second FolderLock on the same folder in the same process would wait for the first forever;
    // nothing called while one is alive may create another. O_CLOEXEC keeps started programs from
    // inheriting the descriptor and with it the lock.
    explicit FolderLock(const fs::path& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ < 0) {
            return;
        }
        int result;
        do {
            result = ::flock(fd_, LOCK_EX);
        } while (result != 0 && errno == EINTR);
        held_ = result == 0;
    }
    // Closing the descriptor releases the lock.
    ~FolderLock() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // False when the folder could not be opened or the lock was refused for a reason other than an
    // interruption.
    bool held() const { return held_; }
    int fd() const { return fd_; }

private:
    int fd_;
    bool held_ = false;
};

// Temporary files of saves that never finished; only called with the lock held, when no save
// can be under way.
void removeStaleTemps(const std::string& file) {
    const fs::path folder = folderOf(file);
    // Without the process id, so that leftovers of other processes match too. The ".corrupt-"
    // files set aside by moveAside() do not match and stay.
    const std::string prefix = fs::path(file).filename().string() + ".tmp";
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) == 0) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

}  // namespace

// Drops all earlier state, then loads. True means nothing was wrong: no path, no file yet, or a
// fully good file. False means something was lost or will not be kept, but the store is usable in
// every case.
bool Preferences::open(const std::string& path, Log& log) {
    log_ = &log;
    path_ = path;
    file_.clear();
    values_.clear();
    changes_.clear();
    cleared_ = false;
    unsaved_ = false;
    if (path_.empty()) {
        return true;
    }
    // A save renames over its target, which would replace a symbolic link by a plain file. Working
    // on the place the link leads to keeps the link.
    file_ = followLinks(path_);
    // Held until open() returns, so the repair below calls write() directly; save() would take the
    // lock again and wait on itself.
    const FolderLock lock(folderOf(file_));
    if (lock.held()) {
        removeStaleTemps(file_);
    }
    Entries loaded;
    switch (readCurrent(loaded)) {
        case Current::Missing:
            return true;
        case Current::Good:
            values_ = std::move(loaded);
            return true;
        case Current::NotAFile:
            // Not ours to move: keep the settings for this run only.
            warn("Preferences path '" + path_ +
                 "' is not a regular file; preferences will not be kept after this run");
            // An empty path turns the store into a memory-only one: save() then reports success
            // without touching the disk.
            path_.clear();
            file_.clear();
            return false;
        case Current::Repaired:
            values_ = std::move(loaded);
            // The original is aside now: the good entries go back in place at once.
            if (!values_.empty() && !write(values_)) {
                // Makes the next set or delete save even if it changes nothing, so that the
                // entries still get back to the disk.
                unsaved_ = true;
            }
            return false;
        case Current::Unusable:
            return false;
    }
    return false;
}

// Reads and judges the file, with a side effect: a damaged one is renamed aside, so its place is
// normally empty afterwards and the caller has to write the good entries back. Both callers hold
// the FolderLock object while it runs. `out` holds entries only for Good and Repaired.
Preferences::Current Preferences::readCurrent(Entries& out) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file_, error);
    // Tested before `error`, since a missing file may set the error code as well and is not a
    // problem here.
    if (status.type() == fs::file_type::not_found) {
        return Current::Missing;
    }
    std::string problem;
    std::string text;
    std::vector<std::string> dropped;
    if (error) {
        problem = "cannot reach it: " + error.message();
    } else if (status.type() != fs::file_type::regular) {
        return Current::NotAFile;
    } else if (readFile(file_, text, problem) && parse(text, out, dropped, problem)) {
        if (dropped.empty()) {
            return Current::Good;
        }
        std::string aside;
        const int moveError = moveAside(aside);
        const std::string kept = moveError == 0 ? "the original file is now '" + aside + "'"
                                                : "the original could not be moved to '" + aside +
                                                      "' (" + errnoText(moveError) + ")";
        for (const std::string& entry : dropped) {
            warn("Preferences file '" + path_ + "': dropped " + entry +
                 "; kept the other entries; " + kept);
        }
        return Current::Repaired;
    }
    out.clear();
    std::string aside;
    if (const int moveError = moveAside(aside); moveError == 0) {
        warn("Preferences file '" + path_ + "' is unusable (" + problem + "); moved it to '" +
             aside + "' and starting with empty preferences");
    } else {
        warn("Preferences file '" + path_ + "' is unusable (" + problem +
             ") and could not be moved to '" + aside + "' (" + errnoText(moveError) +
             "); starting with empty preferences, the next save replaces it");
    }
    return Current::Unusable;
}

// Returns 0 or the errno of the rename. `aside` is set in both cases, so that the warning can name
// the target. A second file set aside within the same second gets "-2" after the stamp, then "-3",
// because rename() would overwrite the earlier one.
int Preferences::moveAside(std::string& aside) {
    const std::string base = file_ + ".corrupt-" + utcStamp();
    aside = base;
    std::error_code error;
    for (int n = 2; fs::exists(aside, error) && n < 1000; ++n) {
        aside = base + "-" + std::to_string(n);
    }
    return std::rename(file_.c_str(), aside.c_str()) == 0 ? 0 : errno;
}

void Preferences::warn(const std::string& text) {
    if (log_ != nullptr) {
        log_->warning(text);
    }
}

// Types are not converted: a key stored as a float or string gives the default here, just like a
// missing key. getFloat() and getString() do the same.
int Preferences::getInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return defaultValue;
    }
    const auto* value = std::get_if<std::int32_t>(&it->second);
    return value != nullptr ? *value : defaultValue;
}

float Preferences::getFloat(std::string_view key, float defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return defaultValue;
    }
    const auto* value = std::get_if<float>(&it->second);
    return value != nullptr ? *value : defaultValue;
}

std::string Preferences::getString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        return std::string(defaultValue);
    }
    const auto* value = std::get_if<std::string>(&it->second);
    return value != nullptr ? *value : std::string(defaultValue);
}

void Preferences::setInt(std::string_view key, int value) {
    store(key, static_cast<std::int32_t>(value));
}

void Preferences::setFloat(std::string_view key, float value) {
    store(key, value);
}

void Preferences::setString(std::string_view key, std::string_view value) {
    store(key, std::string(value));
}

// Updates memory, notes the change and saves at once. Values of different types never compare
// equal, so int 0 over float 0 counts as a change. While `unsaved_` is set, even an equal value
// goes through, which retries the failed save.
void Preferences::store(std::string_view key, Value value) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        // Settings are written every time they are touched; skip the disk when nothing changed.
        // NaN never equals itself, which only costs a save.
        if (it->second == value && !unsaved_) {
            return;
        }
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    // Holds one entry per key, the latest, so a set followed by a delete is replayed as a delete
    // alone.
    changes_.insert_or_assign(std::string(key), std::move(value));
    save();
}

bool Preferences::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void Preferences::deleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end() && !unsaved_) {
        return;
    }
    if (it != values_.end()) {
        values_.erase(it);
    }
    // An empty optional records the deletion. Erasing from `values_` alone would not last, since
    // save() starts from the file, where the key still stands.
    changes_.insert_or_assign(std::string(key), std::nullopt);
    save();
}

void Preferences::deleteAll() {
    if (values_.empty() && !unsaved_) {
        return;
    }
    values_.clear();
    changes_.clear();
    // Tells save() to start from nothing instead of the file, so keys saved by other instances go
    // too. It stays set if the save fails: a following setInt("a", 1) then writes a file with only
    // `a`.
    cleared_ = true;
    save();
}

std::vector<std::string> Preferences::keys() const {
    std::vector<std::string> result;
    result.reserve(values_.size());
    for (const auto& entry : values_) {
        result.push_back(entry.first);
    }
    return result;
}

// Merges and writes. If the file holds a=1 and b=2 and this store has set a=5, the result is a=5
// and b=2, and `b` becomes visible here even if another instance added it.
bool Preferences::save() {
    if (path_.empty()) {
        changes_.clear();
        cleared_ = false;
        return true;
    }
    // Set before anything can fail and cleared only at the end, so every early return leaves the
    // retry armed.
    unsaved_ = true;
    std::error_code ignored;
    // Has to precede the lock, which opens this folder. An error is ignored here because write()
    // then fails to create its file and reports that.
    fs::create_directories(folderOf(file_), ignored);
    const FolderLock lock(folderOf(file_));
    // Another instance may have saved since: its keys stay, this store's changes go over them.
    Entries merged;
    if (!cleared_) {
        switch (readCurrent(merged)) {
            case Current::Good:
            case Current::Repaired:
                break;
            case Current::Missing:
            case Current::Unusable:
            case Current::NotAFile:
                // The disk offers nothing to merge with, so the values in memory are the base.
                // They already contain the changes; applying them again below alters nothing.
                merged = values_;
                break;
        }
    }
    for (const auto& [key, value] : changes_) {
        if (value) {
            merged.insert_or_assign(key, *value);
        } else {
            merged.erase(key);
        }
    }
    if (!write(merged)) {
        // `values_`, `changes_` and `cleared_` are left as they are, so the next save replays the
        // same changes.
        return false;
    }
    values_ = std::move(merged);
    changes_.clear();
    cleared_ = false;
    unsaved_ = false;
    return true;
}

// Writes a temporary file, flushes it, renames it over the real one and flushes the folder. Until
// the rename the old file is untouched, so a crash leaves either the old or the new content, not a
// mixture. True only when every step is done.
bool Preferences::write(const Entries& values) {
    const std::string text = serialise(values);
    const std::string temp = tempPathFor(file_);
    const fs::path directory = folderOf(file_);
    // With no hook set, nothing is ever stopped. A hook that returns false ends the write right
    // after the given step, leaving the files as they are at that moment.
    auto stopsAt = [this](SaveStep step) { return saveHook_ && !saveHook_(step); };
    // The error comes in as an argument because unlink() may overwrite errno.
    auto fail = [this, &temp](const std::string& what, int error) {
        ::unlink(temp.c_str());
        if (log_ != nullptr) {
            failures_.write(
                *log_, LogLevel::Error,
                "Cannot save preferences to '" + path_ + "': " + what + ": " + errnoText(error));
        }
        return false;
    };

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return fail("create '" + temp + "'", errno);
    }
    // A simulated crash closes the descriptor, as the kernel would, and touches nothing else.
    auto crash = [fd]() {
        ::close(fd);
        return false;
    };
    if (stopsAt(SaveStep::TempCreated)) {
        return crash();
    }
    // Written in two parts so that the hook can stop between them with a truncated file: 101 bytes
    // go out as 50 and then 51.
    const std::size_t half = text.size() / 2;
    if (!writeAll(fd, text.data(), half)) {
        // Saved first, since close() may change errno.
        const int error = errno;
        ::close(fd);
        return fail("write '" + temp + "'", error);
    }
    if (stopsAt(SaveStep::TempHalfWritten)) {
        return crash();
    }
    if (!writeAll(fd, text.data() + half, text.size() - half)) {
        const int error = errno;
        ::close(fd);
        return fail("write '" + temp + "'", error);
    }
    if (stopsAt(SaveStep::TempWritten)) {
        return crash();
    }
    // The data must be on disk before the rename; otherwise a power loss could leave the real name
    // on a file whose content never arrived.
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return fail("flush '" + temp + "'", error);
    }
    if (stopsAt(SaveStep::TempSynced)) {
        return crash();
    }
    if (::close(fd) != 0) {
        return fail("close '" + temp + "'", errno);
    }
    if (stopsAt(SaveStep::TempClosed)) {
        // The descriptor is closed by now, so crash() must not be used from here on: it would
        // close the same number a second time.
        return false;
    }
    if (std::rename(temp.c_str(), file_.c_str()) != 0) {
        return fail("rename '" + temp + "'", errno);
    }
    if (stopsAt(SaveStep::Renamed)) {
        return false;
    }
    // The rename is only durable once the directory itself reaches the disk.
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0 || ::fsync(dirFd) != 0) {
        // The new file is already in place and the temporary name is gone, so fail() with its
        // unlink does not fit. Returning false still keeps `unsaved_` set, and the next change
        // writes everything again.
        const int error = errno;
        if (dirFd >= 0) {
            ::close(dirFd);
        }
        if (log_ != nullptr) {
            failures_.write(*log_, LogLevel::Error,
                            "Cannot flush directory '" + directory.string() +
                                "' after saving preferences: " + errnoText(error));
        }
        return false;
    }
    ::close(dirFd);
    if (stopsAt(SaveStep::DirSynced)) {
        return false;
    }
    if (log_ != nullptr) {
        failures_.end(*log_);
    }
    return true;
}

// Tries XDG_DATA_HOME, then HOME, then the user database. Gives an empty string when none names a
// folder, which open() takes as memory only.
std::string Preferences::defaultPath() {
    std::string base;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored, as it would make the location depend on the working directory.
    if (dataHome != nullptr && dataHome[0] == '/') {
        base = dataHome;
    } else {
        std::string home;
        if (const char* env = std::getenv("HOME"); env != nullptr && env[0] != '\0') {
            home = env;
        } else {
            passwd entry{};
            passwd* found = nullptr;
            std::vector<char> buffer(16384);
            if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
                found != nullptr && found->pw_dir != nullptr) {
                // Copied at once, because `pw_dir` points into `buffer`, which ends with this
                // block.
                home = found->pw_dir;
            }
        }
        if (home.empty()) {
            return {};
        }
        base = home + "/.local/share";
    }
    // Avoids doubled slashes in the result: "/data//" becomes "/data".
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    return base + "/Velmora/Siegeline/prefs.json";
}

}  // namespace sl
