#include "frontend/LaunchClock.h"

#include <unistd.h>

#include <charconv>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

namespace sl::frontend {

std::optional<unsigned long long> LaunchClock::startTicks(std::string_view line) {
    // The name in parentheses may hold spaces and parentheses itself; the fields after the last
    // ')' are plain numbers and letters: state is the 3rd field, the start time the 22nd.
    const auto close = line.rfind(')');
    if (close == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = line.substr(close + 1);
    int field = 2;
    while (!rest.empty()) {
        const auto begin = rest.find_first_not_of(' ');
        if (begin == std::string_view::npos)
            break;
        rest.remove_prefix(begin);
        const auto end = rest.find(' ');
        const std::string_view token = rest.substr(0, end);
        if (++field == 22) {
            unsigned long long ticks = 0;
            const auto [ptr, ec] =
                std::from_chars(token.data(), token.data() + token.size(), ticks);
            if (ec != std::errc() || ptr != token.data() + token.size())
                return std::nullopt;
            return ticks;
        }
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end);
    }
    return std::nullopt;
}

std::optional<double> LaunchClock::secondsSinceLaunch() {
    std::ifstream stat("/proc/self/stat");
    const std::string line((std::istreambuf_iterator<char>(stat)),
                           std::istreambuf_iterator<char>());
    const auto ticks = startTicks(line);
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    timespec now{};
    // The start time counts from boot, suspended time included.
    if (!ticks || perSecond <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return std::nullopt;
    const double since = static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec) -
                         static_cast<double>(*ticks) / static_cast<double>(perSecond);
    return since >= 0 ? std::optional<double>(since) : std::nullopt;
}

}  // namespace sl::frontend
