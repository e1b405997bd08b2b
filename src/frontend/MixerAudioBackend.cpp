/*
 * Passes the engine's voice calls on to the audio output, translating parameters and ids on the
 * way. Each id carries the whole handle, so no table of voices is kept here.
 */
#include "frontend/MixerAudioBackend.h"

namespace sl::frontend {

// The serial fills the upper 32 bits and channel + 1 the lower: channel 3 with serial 7 becomes (7
// << 32) | 4. The added 1 keeps channel 0 distinct from no sound.
VoiceId MixerAudioBackend::pack(SoundHandle handle) {
    if (!handle.valid()) {
        return 0;
    }
    return (static_cast<VoiceId>(handle.serial) << 32) |
           static_cast<VoiceId>(static_cast<std::uint32_t>(handle.channel) + 1u);
}

SoundHandle MixerAudioBackend::unpack(VoiceId voice) {
    const auto low = static_cast<std::uint32_t>(voice & 0xffffffffu);
    if (low == 0) {
        return {};
    }
    return {static_cast<int>(low - 1u), static_cast<std::uint32_t>(voice >> 32)};
}

VoiceId MixerAudioBackend::play(const std::string& clip, const VoiceParams& params) {
    PlayParams p;
    p.volume = params.volume;
    p.pitch = params.pitch;
    p.pan = params.pan;
    p.loop = params.loop;
    return pack(_output.play(clip, p));
}

void MixerAudioBackend::stop(VoiceId voice) {
    _output.stop(unpack(voice));
}

bool MixerAudioBackend::isPlaying(VoiceId voice) const {
    return _output.isPlaying(unpack(voice));
}

bool MixerAudioBackend::setMasterVolume(float volume) {
    _output.setMasterVolume(volume);
    return true;
}

// Volume and pan alone are passed on; pitch and loop take effect through play.
void MixerAudioBackend::update(VoiceId voice, const VoiceParams& params) {
    _output.adjust(unpack(voice), params.volume, params.pan);
}

}  // namespace sl::frontend
