#pragma once

#include <cstdint>
#include <string>

#include "engine/VoiceParams.h"

namespace sl {

// Identifies one start of a sound on a backend; 0 means "did not start".
using VoiceId = std::uint64_t;

// What makes sounds audible: the desktop front end implements it (SDL_mixer). AudioSystem calls it
// on the game thread only. Without one the game is silent, and sounds still last as long as their
// clips, so game logic runs the same headless.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // `clip` is a file name in assets/sounds without ".wav".
    virtual VoiceId play(const std::string& clip, const VoiceParams& params) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual bool isPlaying(VoiceId voice) const = 0;
    // Volume, pan or position of a playing voice changed; a backend may ignore it.
    virtual void update(VoiceId, const VoiceParams&) {}
    // A backend with a master volume of its own (a mixer's) takes it and returns true; the voices
    // are then sent without it. One that returns false gets it in every voice's volume instead.
    virtual bool setMasterVolume(float) { return false; }
};

}  // namespace sl
