#pragma once

#include <cstdint>
#include <string>

#include "engine/Log.h"

namespace sl {

// A failure that keeps coming back (a save on a full disk, every few seconds) is written in full
// once; its repeats are counted, and the count is written at 10, 100, 1,000... repeats and when
// the run ends: a different line, or end() once it works again.
class RepeatedLine {
public:
    void write(Log& log, LogLevel level, const std::string& line);
    void end(Log& log);

    std::uint64_t repeats() const { return repeats_; }

private:
    void writeCount(Log& log, const char* how);

    std::string line_;
    LogLevel level_ = LogLevel::Error;
    std::uint64_t repeats_ = 0;
    std::uint64_t nextCount_ = 10;
};

}  // namespace sl
