#pragma once

namespace sl {

class World;

// Takes over the frames of a game session, so that a window plays the same flow (and, through
// the runner, the same script) as the headless game: it reads the devices, times the frame for
// real, and draws what came of it.
class FrameDriver {
public:
    virtual ~FrameDriver() = default;
    // Before the frame: feeds input to the world; returns the frame's unscaled seconds.
    virtual float beginFrame(World& world) = 0;
    // After the frame: draws and shows it.
    virtual void endFrame(World& world) = 0;
    // The window went away (closed, or the screenshot it was asked for is done): the run ends.
    virtual bool stopRequested() const = 0;
};

}  // namespace sl
