#pragma once

#include <string>

#include "engine/AudioSystem.h"
#include "engine/Component.h"
#include "engine/TypeRegistry.h"

namespace sl {

// A sound emitter on a scene object. play() takes effect at the end of the frame, so a clip, pitch
// or position set right after it in the same frame still applies to that start; isPlaying() is
// true from play() on until the clip ends (or forever while looping), with or without a backend.
// Sounds run on unscaled time: pausing the game does not hold them.
class AudioSource : public Component {
public:
    static constexpr const char* kTypeName = "AudioSource";
    static void reflect(TypeBuilder<AudioSource>& t) {
        t.field("clip", &AudioSource::clip)
            .field("volume", &AudioSource::volume)
            .field("pitch", &AudioSource::pitch)
            .field("loop", &AudioSource::loop)
            .field("spatial", &AudioSource::spatial)
            .field("playOnAwake", &AudioSource::playOnAwake)
            .field("minDistance", &AudioSource::minDistance)
            .field("maxDistance", &AudioSource::maxDistance);
        t.op("Play", &AudioSource::play).op("Stop", &AudioSource::stop);
    }

    std::string clip;  // file name in assets/sounds without ".wav"
    float volume = 1;  // 0..1
    float pitch = 1;   // kept between 0.01 and 8
    bool loop = false;
    bool spatial = false;      // positional: panned and faded by distance from the AudioListener
    bool playOnAwake = false;  // plays whenever the object becomes active
    float minDistance = 1;     // spatial: full volume up to here,
    float maxDistance = 500;   // then fading linearly to silence here

    // Restarts `clip` from its beginning; one-shots keep playing. Ignored without a clip or while
    // the object is inactive.
    void play();
    // Stops the clip and every one-shot of this source.
    void stop();
    bool isPlaying() const;
    // Plays another clip over whatever this source plays, at volume x volumeScale.
    void playOneShot(const std::string& clip, float volumeScale = 1);

    void onEnable() override;
    void onDisable() override;

private:
    AudioSystem::Handle main_;
};

}  // namespace sl
