/*
 * Keeps the listener in AudioSystem's list while it is enabled; disabling does nothing when no
 * AudioSystem exists.
 */
#include "engine/AudioListener.h"

#include "engine/AudioSystem.h"
#include "engine/World.h"

namespace sl {

void AudioListener::onEnable() {
    world().system<AudioSystem>().addListener(*this);
}

void AudioListener::onDisable() {
    if (AudioSystem* system = world().findSystem<AudioSystem>())
        system->removeListener(*this);
}

}  // namespace sl
