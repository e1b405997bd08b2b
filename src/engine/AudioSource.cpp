/*
 * Turns a source's calls into voices of AudioSystem, which holds the playing state. The source
 * itself keeps only main_, the handle of its latest play(); one-shots are reached through
 * stopAll().
 */
#include "engine/AudioSource.h"

#include "engine/World.h"

namespace sl {

void AudioSource::onEnable() {
    if (playOnAwake)
        play();
}

void AudioSource::onDisable() {
    if (AudioSystem* system = world().findSystem<AudioSystem>())
        system->stopAll(*this);
    main_ = {};
}

void AudioSource::play() {
    if (clip.empty() || !isActiveAndEnabled())
        return;
    AudioSystem& system = world().system<AudioSystem>();
    // Stops the previous main voice only, so one-shots carry on. A handle whose voice has already
    // ended is ignored by stop().
    system.stop(main_);
    main_ = system.start(*this, clip, 1, false);
}

void AudioSource::stop() {
    if (AudioSystem* system = world().findSystem<AudioSystem>())
        system->stopAll(*this);
    main_ = {};
}

bool AudioSource::isPlaying() const {
    const AudioSystem* system = world().findSystem<AudioSystem>();
    return system && system->isPlaying(*this);
}

void AudioSource::playOneShot(const std::string& oneShotClip, float volumeScale) {
    if (oneShotClip.empty() || !isActiveAndEnabled())
        return;
    world().system<AudioSystem>().start(*this, oneShotClip, volumeScale, true);
}

}  // namespace sl
