#pragma once

namespace sl {

class World;

// What a layer on top of a game session (the runner's autoplay and trace) does around each of
// its frames.
class FrameHooks {
public:
    virtual ~FrameHooks() = default;
    // First thing in a frame, before the driver reads the devices.
    virtual void beforeFrame(World& world) { (void)world; }
    // Right before the world steps; `frameEnd` is the frame's end on the world's unscaled clock.
    virtual void beforeStep(World& world, double frameEnd) {
        (void)world;
        (void)frameEnd;
    }
    // Right after the world stepped, before the driver draws.
    virtual void afterStep(World& world) { (void)world; }
};

}  // namespace sl
