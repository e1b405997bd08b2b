#pragma once

#include "engine/Component.h"
#include "engine/ComponentList.h"
#include "engine/Math.h"
#include "engine/TypeRegistry.h"

namespace sl {

// A particle effect as state only: whether it emits, for how long, and what the window draws
// (`count` particles of `color` and `size` per cycle of `duration` seconds). A looping effect runs
// until stop(); a one-shot stops after `duration`. With `lifetime` above 0 the whole object
// destroys itself that many seconds after the first play(), so explosions clean up after
// themselves.
class ParticleSystem : public Component {
public:
    static constexpr const char* kTypeName = "ParticleSystem";
    // Where its system's list holds it.
    std::size_t systemListPlace = kUnlisted;
    static void reflect(TypeBuilder<ParticleSystem>& t) {
        t.field("duration", &ParticleSystem::duration)
            .field("loop", &ParticleSystem::loop)
            .field("playOnAwake", &ParticleSystem::playOnAwake)
            .field("lifetime", &ParticleSystem::lifetime)
            .field("color", &ParticleSystem::color)
            .field("count", &ParticleSystem::count)
            .field("size", &ParticleSystem::size);
        t.op("Play", &ParticleSystem::play).op("Stop", &ParticleSystem::stop);
    }

    float duration = 5;  // seconds per cycle
    bool loop = true;
    bool playOnAwake = true;  // plays whenever the object becomes active
    float lifetime = 0;       // seconds the object lives after play(); 0 = forever
    Color color{1, 1, 1, 1};
    int count = 30;  // particles per cycle
    float size = 1;

    // Starts from the beginning unless already playing; ignored while the object is inactive. Both
    // also reach the effects on child objects, so a composite effect starts as one.
    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    float time() const { return time_; }  // seconds into the current cycle
    // How many times play() started the effect: the window starts a new burst when it changes.
    unsigned plays() const { return plays_; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class ParticleSystemSystem;
    void advance(float deltaSeconds);
    void playSelf();
    template <class F>
    void eachInHierarchy(Transform& root, F&& visit);

    bool playing_ = false;
    bool destroyScheduled_ = false;
    float time_ = 0;
    unsigned plays_ = 0;
};

}  // namespace sl
