#pragma once

#include <string>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/Math.h"
#include "engine/TypeRegistry.h"

namespace sl {

// A pool of audio sources sharing a list of interchangeable clips.
class SoundsGroup : public Behaviour {
public:
    static constexpr const char* kTypeName = "SoundsGroup";
    static void reflect(TypeBuilder<SoundsGroup>& t) {
        t.field("_soundClips", &SoundsGroup::_soundClips)
            .field("_audioSource", &SoundsGroup::_audioSource);
        t.op("PlayRandomSound",
             static_cast<void (SoundsGroup::*)()>(&SoundsGroup::PlayRandomSound));
    }

    std::vector<std::string> _soundClips;  // clip names in assets/sounds
    std::vector<Ref<AudioSource>> _audioSource;

    // One clip is picked per call and started on every idle source of the pool.
    void PlayRandomSound();
    void PlayRandomSound(float pitch);
    void PlayRandomSound(Vec3 soundPosition);

private:
    template <class Apply>
    void playOnIdleSources(Apply apply);
};

}  // namespace sl
