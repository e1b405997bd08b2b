#pragma once

#include <string>

#include "engine/AudioBackend.h"
#include "frontend/AudioOutput.h"

namespace sl::frontend {

// Makes the engine's voices audible through SDL_mixer. The master volume is the mixer's; each
// voice's volume (distance fall-off) and pan come ready from the AudioSystem; a voice that moves
// gets its new mix while it plays. With no sound device every start fails quietly, and the engine
// times its voices by the clips alone.
class MixerAudioBackend : public AudioBackend {
public:
    explicit MixerAudioBackend(AudioOutput& output) : _output(output) {}

    VoiceId play(const std::string& clip, const VoiceParams& params) override;
    void stop(VoiceId voice) override;
    bool isPlaying(VoiceId voice) const override;
    void update(VoiceId voice, const VoiceParams& params) override;
    // The mixer's own master volume, so that a change reaches the sounds already playing.
    bool setMasterVolume(float volume) override;

    // A handle and its voice id are the same thing packed two ways; 0 is no sound.
    static VoiceId pack(SoundHandle handle);
    static SoundHandle unpack(VoiceId voice);

private:
    AudioOutput& _output;
};

}  // namespace sl::frontend
