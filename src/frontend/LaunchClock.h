#pragma once

#include <optional>
#include <string_view>

namespace sl::frontend {

// How long ago this process was started, as the system counts it: from the moment it was
// launched, so the loading of libraries before main() counts too.
class LaunchClock {
public:
    // Seconds (to the system's clock tick, 1/100 s here), or none where the system does not say.
    static std::optional<double> secondsSinceLaunch();

    // The start time, in clock ticks since boot, read from a /proc/<pid>/stat line; none if the
    // line is not one.
    static std::optional<unsigned long long> startTicks(std::string_view statLine);
};

}  // namespace sl::frontend
