/*
 * Thins out repeated log lines by keeping one map entry per sender and kind of line. The first
 * line of a kind goes straight to the log; later ones only raise a counter, which is written by a
 * periodic report or when the sender is forgotten.
 */
#include "net/RefusalLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sl {

namespace {

bool digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string RefusalLog::kindOf(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size();) {
        if (!digit(line[i])) {
            out.push_back(line[i++]);
            continue;
        }
        // 12, 3.5, 1e+10 and 00A3F1C2 each read as one number.
        while (i < line.size()) {
            const char c = line[i];
            const bool exponent = c == 'e' && i + 1 < line.size() &&
                                  (digit(line[i + 1]) || line[i + 1] == '+' || line[i + 1] == '-');
            // A sign counts only right after an e, so "7-9" becomes "#-#". The index i - 1 is
            // valid because the run starts on a digit.
            const bool sign = (c == '+' || c == '-') && line[i - 1] == 'e';
            if (!digit(c) && c != '.' && !(c >= 'A' && c <= 'F') && !exponent && !sign)
                break;
            ++i;
        }
        out.push_back('#');
    }
    return out;
}

bool RefusalLog::write(Log& log, LogLevel level, std::uint32_t sender, const std::string& line,
                       double now) {
    auto [it, added] = kinds_.try_emplace({sender, kindOf(line)});
    Kind& k = it->second;
    if (added) {
        k.level = level;
        k.first = line;
        k.since = now;
        log.write(level, line);
        return true;
    }
    ++k.more;
    return false;
}

void RefusalLog::writeCount(Log& log, const Kind& k, double now) const {
    char seconds[32];
    // Tenths of a second: a kind that was quiet for a while is counted over the whole while.
    std::snprintf(seconds, sizeof seconds, "%g",
                  std::round(std::max(0.0, now - k.since) * 10) / 10);
    log.write(k.level, std::to_string(k.more) + " more like \"" + k.first + "\" in the last " +
                           seconds + " s");
}

void RefusalLog::report(Log& log, double now) {
    for (auto& [key, k] : kinds_) {
        // Nothing to tell, or not yet: a kind once written stays known while its sender does.
        if (k.more == 0 || now - k.since < reportSeconds_)
            continue;
        writeCount(log, k, now);
        // Count and start time reset together, but the entry stays, so further repeats are still
        // only counted. With a 5 s period, a count written at 5 s and one repeat at 60 s give "1
        // more" over 55 s.
        k.more = 0;
        k.since = now;
    }
}

void RefusalLog::forget(Log& log, std::uint32_t sender, double now) {
    for (auto it = kinds_.begin(); it != kinds_.end();) {
        if (it->first.first != sender) {
            ++it;
            continue;
        }
        if (it->second.more)
            writeCount(log, it->second, now);
        // Once erased, the same kind from this sender number is written in full again.
        it = kinds_.erase(it);
    }
}

}  // namespace sl
