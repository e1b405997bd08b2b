/*
 * Collapses runs of an identical line at one level by comparing each with the last one written.
 */
#include "engine/RepeatedLine.h"

namespace sl {

void RepeatedLine::write(Log& log, LogLevel level, const std::string& line) {
    if (!line_.empty() && line == line_ && level == level_) {
        if (++repeats_ == nextCount_) {
            writeCount(log, "so far");
            nextCount_ *= 10;
        }
        return;
    }
    // Must come before line_ and level_ change, since the closing count is written with the old
    // text and level.
    end(log);
    line_ = line;
    level_ = level;
    log.write(level, line);
}

void RepeatedLine::end(Log& log) {
    if (repeats_ > 0 && repeats_ * 10 != nextCount_)
        writeCount(log, "in all");
    line_.clear();
    repeats_ = 0;
    nextCount_ = 10;
}

void RepeatedLine::writeCount(Log& log, const char* how) {
    log.write(level_, line_ + " (again " + std::to_string(repeats_) + " times " + how + ")");
}

}  // namespace sl
