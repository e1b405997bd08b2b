#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Log.h"

namespace sl {

// Lines about what a peer sent and was refused. The first of each kind from each sender is
// written; the rest are counted and written as one line per kind every few seconds at most, so a
// peer repeating itself cannot fill the log. Two lines are of one kind when they differ only in
// their numbers ("unit 7 is not in troops" and "unit 9 is not in troops").
class RefusalLog {
public:
    explicit RefusalLog(double reportSeconds = 5) : reportSeconds_(reportSeconds) {}
    void setReportSeconds(double seconds) { reportSeconds_ = seconds; }

    // now: seconds on a steady clock. Returns whether the line itself was written.
    bool write(Log& log, LogLevel level, std::uint32_t sender, const std::string& line, double now);
    // Writes the count of every kind repeated since its last line, once its period has passed.
    void report(Log& log, double now);
    // Writes what is counted for a sender that has gone, and forgets it.
    void forget(Log& log, std::uint32_t sender, double now);
    void clear() { kinds_.clear(); }

    // The line with every number in it replaced by "#".
    static std::string kindOf(std::string_view line);

private:
    struct Kind {
        LogLevel level = LogLevel::Warning;
        std::string first;
        double since = 0;
        std::uint64_t more = 0;
    };
    void writeCount(Log& log, const Kind& k, double now) const;

    double reportSeconds_;
    std::map<std::pair<std::uint32_t, std::string>, Kind> kinds_;
};

}  // namespace sl
