#pragma once

#include "engine/Math.h"

namespace sl {

// How one sound plays, as AudioSystem hands it to an AudioBackend.
struct VoiceParams {
    float volume = 1;  // 0..1, master volume and distance fall-off included
    float pitch = 1;   // playback rate, 1 unchanged (a higher pitch is also shorter)
    float pan = 0;     // -1 left .. 1 right; from the listener for spatial sounds
    bool loop = false;
    bool spatial = false;
    Vec3 position{0, 0, 0};  // world position of a spatial sound
};

inline bool operator==(const VoiceParams& a, const VoiceParams& b) {
    return a.volume == b.volume && a.pitch == b.pitch && a.pan == b.pan && a.loop == b.loop &&
           a.spatial == b.spatial && a.position == b.position;
}

}  // namespace sl
