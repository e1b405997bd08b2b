/*
 * Sends each message to stderr, to a file and to listeners, with the sinks guarded by one mutex.
 * Every change to a sink ends in refreshTaken, which condenses them into a single atomic
 * threshold, lowestTaken_.
 */
#include "engine/Log.h"

#include "engine/BuildInfo.h"

namespace sl {

std::string_view logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "Debug";
        case LogLevel::Info:
            return "Info";
        case LogLevel::Warning:
            return "Warning";
        case LogLevel::Error:
            return "Error";
    }
    // Reached by a value cast from outside the four enumerators.
    return "Unknown";
}

Log::~Log() {
    closeFile();
}

// The listeners are copied under the lock as shared pointers, so one removed during the calls
// stays alive until this message is done and may still receive it. One added meanwhile first sees
// a later message.
void Log::write(LogLevel level, std::string_view text) {
    std::vector<std::shared_ptr<const Listener>> listeners;
    {
        std::lock_guard lock(mutex_);
        const std::string_view name = logLevelName(level);
        if (stderrEnabled_ && level >= stderrLevel_) {
            // A string_view need not end in a null character, so the length is passed as the
            // precision, which printf requires to be an int.
            std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(name.size()), name.data(),
                         static_cast<int>(text.size()), text.data());
        }
        if (file_ != nullptr) {
            std::fprintf(file_, "[%.*s] %.*s\n", static_cast<int>(name.size()), name.data(),
                         static_cast<int>(text.size()), text.data());
            // The last lines before a crash are the ones that matter.
            std::fflush(file_);
        }
        listeners.reserve(listeners_.size());
        for (const auto& entry : listeners_) {
            listeners.push_back(entry.second);
        }
    }
    // Called unlocked so that a listener may log or remove itself.
    for (const auto& listener : listeners) {
        (*listener)(level, text);
    }
}

// Call with mutex_ held, as it reads the sink fields. One above Error means that nothing is
// listening. The file and the listeners take every level, so either lowers the threshold to Debug;
// with stderr alone set to Warning, it is Warning.
void Log::refreshTaken() {
    int lowest = static_cast<int>(LogLevel::Error) + 1;
    if (file_ != nullptr || !listeners_.empty())
        lowest = static_cast<int>(LogLevel::Debug);
    else if (stderrEnabled_)
        lowest = static_cast<int>(stderrLevel_);
    lowestTaken_.store(lowest, std::memory_order_relaxed);
}

void Log::setStderrEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    stderrEnabled_ = enabled;
    refreshTaken();
}

bool Log::stderrEnabled() const {
    std::lock_guard lock(mutex_);
    return stderrEnabled_;
}

void Log::setStderrLevel(LogLevel minimum) {
    std::lock_guard lock(mutex_);
    stderrLevel_ = minimum;
    refreshTaken();
}

LogLevel Log::stderrLevel() const {
    std::lock_guard lock(mutex_);
    return stderrLevel_;
}

bool Log::openFile(const std::string& path) {
    // Opened before the lock and before the old file is closed, so a failure leaves the earlier
    // file in use. Mode "a" keeps what previous runs wrote.
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr) {
        error("Cannot open log file '" + path + "'");
        return false;
    }
    std::lock_guard lock(mutex_);
    if (file_ != nullptr) {
        std::fclose(file_);
    }
    file_ = file;
    // Each run's part of the file says which build wrote it.
    const std::string version = BuildInfo::line();
    // Printed directly, since write would lock mutex_ again while it is held here.
    std::fprintf(file_, "[Info] %s\n", version.c_str());
    std::fflush(file_);
    refreshTaken();
    return true;
}

void Log::closeFile() {
    std::lock_guard lock(mutex_);
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    refreshTaken();
}

bool Log::hasFile() const {
    std::lock_guard lock(mutex_);
    return file_ != nullptr;
}

int Log::addListener(Listener listener) {
    std::lock_guard lock(mutex_);
    const int id = nextListenerId_++;
    // Ids count up and are not handed out again after a removal, so an old id cannot remove a
    // newer listener.
    listeners_.emplace_back(id, std::make_shared<const Listener>(std::move(listener)));
    refreshTaken();
    return id;
}

void Log::removeListener(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    refreshTaken();
}

}  // namespace sl
