#pragma once

#include <cstdint>

namespace sl {

// Frame clock. Scaled values stop while timeScale is 0; unscaled ones keep running.
struct Time {
    float deltaTime = 0;          // scaled, seconds
    float unscaledDeltaTime = 0;  // seconds, after the cap
    float timeScale = 1;
    double time = 0;  // scaled seconds since start
    double unscaledTime = 0;
    double timeSinceLevelLoad = 0;  // scaled seconds since the current scene was loaded
    std::uint64_t frameCount = 0;
    float maximumDeltaTime = 1.0f / 3.0f;  // cap on one frame's time
    float fixedDeltaTime = 0.02f;          // physics step
    // When set, every frame lasts exactly this many unscaled seconds, whatever the caller passes:
    // headless runs and tests are then reproducible.
    float fixedStep = 0;
};

}  // namespace sl
