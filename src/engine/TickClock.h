#pragma once

#include <cstdint>

namespace sl {

// Millisecond tick count: the steady clock unless a test has set it by hand.
class TickClock {
public:
    std::int64_t nowMs() const;

    // From here on the clock only moves through setManual/advance.
    void setManual(std::int64_t ms);
    // Switches to manual at the current reading if needed, then moves it on.
    void advance(std::int64_t ms);
    void setSteady() { manual_ = false; }
    bool isManual() const { return manual_; }

private:
    bool manual_ = false;
    std::int64_t manualMs_ = 0;
};

}  // namespace sl
