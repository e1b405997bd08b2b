/*
 * Registers a listener on a log for the lifetime of the object and keeps a copy of each line with
 * its level, so that a test can count or search them afterwards.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"

namespace sl::test {

// Collects the lines a log receives while it lives.
class LogCapture {
public:
    explicit LogCapture(Log& log) : log_(log) {
        id_ = log_.addListener([this](LogLevel level, std::string_view text) {
            // The view is copied into a string because the lines are read after the call has
            // returned.
            lines_.emplace_back(level, std::string(text));
        });
    }
    ~LogCapture() { log_.removeListener(id_); }
    // The listener holds this object's address. A copy would collect nothing, and its destructor
    // would remove the listener of the original.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int count(LogLevel level) const {
        int n = 0;
        for (const auto& line : lines_)
            n += line.first == level;
        return n;
    }
    // Lines of that level holding the text.
    int count(LogLevel level, std::string_view text) const {
        int n = 0;
        for (const auto& line : lines_)
            n += line.first == level && line.second.find(text) != std::string::npos;
        return n;
    }
    bool contains(std::string_view text) const {
        for (const auto& line : lines_) {
            if (line.second.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
    void clear() { lines_.clear(); }

private:
    // The log has to outlive the capture, whose destructor calls it.
    Log& log_;
    int id_ = 0;
    std::vector<std::pair<LogLevel, std::string>> lines_;
};

}  // namespace sl::test
