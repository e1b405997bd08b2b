#pragma once

namespace sl {

class World;

// An engine service stepped by the World at fixed points of the frame (physics, navigation,
// animation, sound, input). Components of a service find it through World::system<T>().
class System {
public:
    virtual ~System() = default;
    virtual void beginFrame(World&) {}        // before anything else: input is read here
    virtual void fixedStep(World&, float) {}  // zero or more times per frame, scaled fixed step
    virtual void beforeUpdate(World&) {}      // after start(), before the shared and ordered update
    virtual void afterUpdate(World&) {}       // after update(), timed callbacks and sequences
    virtual void afterLateUpdate(World&) {}   // after lateUpdate(): the frame's final state
    virtual void sceneUnloaded(World&) {}     // every scene object is gone
};

}  // namespace sl
