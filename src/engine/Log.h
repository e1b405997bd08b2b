#pragma once

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sl {

enum class LogLevel { Debug, Info, Warning, Error };

// "Debug", "Info", "Warning" or "Error".
std::string_view logLevelName(LogLevel level);

// The engine log. Every line goes to standard error (from a minimum level), to an optional file
// and to every listener. Safe to call from any thread.
class Log {
public:
    using Listener = std::function<void(LogLevel, std::string_view)>;

    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void write(LogLevel level, std::string_view text);
    void debug(std::string_view text) { write(LogLevel::Debug, text); }
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }

    // Whether a line of this level would reach anyone (standard error, the file or a listener):
    // callers skip building lines no one takes. Lock-free.
    bool takes(LogLevel level) const {
        return static_cast<int>(level) >= lowestTaken_.load(std::memory_order_relaxed);
    }

    void setStderrEnabled(bool enabled);
    bool stderrEnabled() const;
    void setStderrLevel(LogLevel minimum);
    LogLevel stderrLevel() const;

    // Appends every line to the file, replacing any file opened before; the first line appended
    // names the build (BuildInfo::line()).
    bool openFile(const std::string& path);
    void closeFile();
    bool hasFile() const;

    // Listeners get every line whatever its level; the id is for removeListener.
    int addListener(Listener listener);
    void removeListener(int id);

private:
    mutable std::mutex mutex_;
    bool stderrEnabled_ = true;
    LogLevel stderrLevel_ = LogLevel::Info;
    std::FILE* file_ = nullptr;
    std::vector<std::pair<int, std::shared_ptr<const Listener>>> listeners_;
    int nextListenerId_ = 1;
    // The lowest level taken by anyone; above every level while no one listens.
    std::atomic<int> lowestTaken_{static_cast<int>(LogLevel::Info)};
    void refreshTaken();  // under mutex_
};

}  // namespace sl
