#include "engine/Preferences.h"

#include <fcntl.h>
#include <pwd.h>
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
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace sl {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr const char* kIntsSection = "ints";
constexpr const char* kFloatsSection = "floats";
constexpr const char* kStringsSection = "strings";

// JSON has no NaN or infinities; they are kept as these strings.
constexpr const char* kNaN = "NaN";
constexpr const char* kInfinity = "Infinity";
constexpr const char* kMinusInfinity = "-Infinity";

std::string tempPathFor(const std::string& path) {
    return path + ".tmp";
}

std::string errnoText(int error) {
    return std::strerror(error);
}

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

// Fills `out` from the file's text, or says what is wrong with it.
bool parse(const std::string& text, Preferences::Entries& out, std::string& problem) {
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        problem = "not valid JSON";
        return false;
    }
    if (!root.is_object()) {
        problem = "not a JSON object";
        return false;
    }
    for (const auto& [section, members] : root.items()) {
        if (section != kIntsSection && section != kFloatsSection && section != kStringsSection) {
            problem = "unknown member '" + section + "'";
            return false;
        }
        if (!members.is_object()) {
            problem = "'" + section + "' is not an object";
            return false;
        }
        for (const auto& [key, value] : members.items()) {
            std::optional<Preferences::Value> typed;
            if (section == kIntsSection) {
                if (auto i = intFrom(value)) {
                    typed = *i;
                }
            } else if (section == kFloatsSection) {
                if (auto f = floatFrom(value)) {
                    typed = *f;
                }
            } else if (value.is_string()) {
                typed = value.get<std::string>();
            }
            if (!typed) {
                problem = "bad value for '" + key + "' in '" + section + "'";
                return false;
            }
            if (!out.emplace(key, std::move(*typed)).second) {
                problem = "key '" + key + "' given twice";
                return false;
            }
        }
    }
    return true;
}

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
                root[kFloatsSection][key] = static_cast<double>(*f);
            }
        } else {
            root[kStringsSection][key] = std::get<std::string>(value);
        }
    }
    // Invalid UTF-8 is replaced rather than failing the whole save.
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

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

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

}  // namespace

bool Preferences::open(const std::string& path, Log& log) {
    log_ = &log;
    path_ = path;
    values_.clear();
    unsaved_ = false;
    if (path_.empty()) {
        return true;
    }
    // A temporary file left by a crash is never the real content.
    std::error_code ignored;
    fs::remove(tempPathFor(path_), ignored);

    std::error_code error;
    const fs::file_status status = fs::status(path_, error);
    if (status.type() == fs::file_type::not_found) {
        return true;
    }
    std::string problem;
    std::string text;
    Entries loaded;
    if (error) {
        problem = "cannot reach it: " + error.message();
    } else if (status.type() != fs::file_type::regular) {
        // Not ours to move: keep the settings for this run only.
        log.warning("Preferences path '" + path_ +
                    "' is not a regular file; preferences will not be kept after this run");
        path_.clear();
        return false;
    } else if (readFile(path_, text, problem) && parse(text, loaded, problem)) {
        values_ = std::move(loaded);
        return true;
    }
    moveAside(problem);
    return false;
}

void Preferences::moveAside(const std::string& problem) {
    const std::string base = path_ + ".corrupt-" + utcStamp();
    std::string aside = base;
    std::error_code error;
    for (int n = 2; fs::exists(aside, error) && n < 1000; ++n) {
        aside = base + "-" + std::to_string(n);
    }
    if (std::rename(path_.c_str(), aside.c_str()) == 0) {
        log_->warning("Preferences file '" + path_ + "' is unusable (" + problem +
                      "); moved it to '" + aside + "' and starting with empty preferences");
    } else {
        log_->warning("Preferences file '" + path_ + "' is unusable (" + problem +
                      ") and could not be moved to '" + aside + "' (" + errnoText(errno) +
                      "); starting with empty preferences, the next save replaces it");
    }
}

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

void Preferences::store(std::string_view key, Value value) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        // Settings are written every time they are touched; skip the disk when nothing changed.
        // NaN never equals itself, which only costs a save.
        if (it->second == value && !unsaved_) {
            return;
        }
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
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
    save();
}

void Preferences::deleteAll() {
    if (values_.empty() && !unsaved_) {
        return;
    }
    values_.clear();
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

bool Preferences::save() {
    if (path_.empty()) {
        return true;
    }
    unsaved_ = true;
    const std::string text = serialise(values_);
    const std::string temp = tempPathFor(path_);
    fs::path directory = fs::path(path_).parent_path();
    if (directory.empty()) {
        directory = ".";
    }
    auto stopsAt = [this](SaveStep step) { return saveHook_ && !saveHook_(step); };
    auto fail = [this, &temp](const std::string& what, int error) {
        ::unlink(temp.c_str());
        if (log_ != nullptr) {
            log_->error("Cannot save preferences to '" + path_ + "': " + what + ": " +
                        errnoText(error));
        }
        return false;
    };

    std::error_code ignored;
    fs::create_directories(directory, ignored);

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
    const std::size_t half = text.size() / 2;
    if (!writeAll(fd, text.data(), half)) {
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
        return false;
    }
    if (std::rename(temp.c_str(), path_.c_str()) != 0) {
        return fail("rename '" + temp + "'", errno);
    }
    if (stopsAt(SaveStep::Renamed)) {
        return false;
    }
    // The rename is only durable once the directory itself reaches the disk.
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0 || ::fsync(dirFd) != 0) {
        const int error = errno;
        if (dirFd >= 0) {
            ::close(dirFd);
        }
        if (log_ != nullptr) {
            log_->error("Cannot flush directory '" + directory.string() +
                        "' after saving preferences: " + errnoText(error));
        }
        return false;
    }
    ::close(dirFd);
    if (stopsAt(SaveStep::DirSynced)) {
        return false;
    }
    unsaved_ = false;
    return true;
}

std::string Preferences::defaultPath() {
    std::string base;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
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
                home = found->pw_dir;
            }
        }
        if (home.empty()) {
            return {};
        }
        base = home + "/.local/share";
    }
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    return base + "/Velmora/Siegeline/prefs.json";
}

}  // namespace sl
