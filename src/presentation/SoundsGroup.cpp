/*
 * Plays one random clip on the group's idle sources; the overloads differ only in what they change
 * on each source they start.
 */
#include "presentation/SoundsGroup.h"

#include "engine/World.h"

namespace sl {

template <class Apply>
void SoundsGroup::playOnIdleSources(Apply apply) {
    if (_soundClips.empty())
        return;
    // Drawn once before the loop, so all sources started by one call share the clip.
    const int index = world().random().range(0, static_cast<int>(_soundClips.size()));
    for (const Ref<AudioSource>& ref : _audioSource) {
        AudioSource* source = ref.get();
        // Busy sources finish their clip; if all are busy, nothing new plays.
        if (!source || source->isPlaying())
            continue;
        source->clip = _soundClips[static_cast<std::size_t>(index)];
        source->play();
        apply(*source);
    }
}

// Keeps whatever pitch and position the sources already have.
void SoundsGroup::PlayRandomSound() {
    playOnIdleSources([](AudioSource&) {});
}

void SoundsGroup::PlayRandomSound(float pitch) {
    playOnIdleSources([pitch](AudioSource& source) { source.pitch = pitch; });
}

void SoundsGroup::PlayRandomSound(Vec3 soundPosition) {
    playOnIdleSources(
        [soundPosition](AudioSource& source) { source.transform().setPosition(soundPosition); });
}

}  // namespace sl
