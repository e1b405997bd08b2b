/*
 * Runs a pool of voice slots that are reused through a free list. start() fills a slot and queues
 * its handle; afterLateUpdate() first ages, releases and updates the voices already running, then
 * starts the queued ones. A handle pairs a slot with its generation, so one kept after its voice
 * was released no longer matches. The backend decides when a voice it plays has ended, and the
 * voice's own clock decides otherwise.
 */
#include "engine/AudioSystem.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/AudioListener.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/WavHeader.h"
#include "engine/World.h"

namespace sl {

namespace {
constexpr float kMinPitch = 0.01f;
constexpr float kMaxPitch = 8.0f;

// The sign is dropped and zero becomes 0.01, so dividing a clip's length by the result never
// divides by zero. A pitch of -2 plays as 2, and one that is not finite as 1.
float clampPitch(float pitch) {
    if (!std::isfinite(pitch))
        return 1;
    return std::clamp(std::fabs(pitch), kMinPitch, kMaxPitch);
}

float unit(float value) {
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

// Same rule as the front end's loader: no paths, only plain file names.
bool validClipName(const std::string& clip) {
    return !clip.empty() && std::all_of(clip.begin(), clip.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}
}  // namespace

AudioSystem::AudioSystem() {
    voices_.reserve(64);
    free_.reserve(64);
    starting_.reserve(64);
}

void AudioSystem::setBackend(std::shared_ptr<AudioBackend> backend) {
    // Setting the same backend again must not cut off the voices it is playing.
    if (backend == backend_)
        return;
    // Voices on the old backend carry on by their own clock only.
    for (Voice& v : voices_) {
        if (v.active && v.backendVoice != 0) {
            if (backend_)
                backend_->stop(v.backendVoice);
            // With the id at 0, playing() falls back to the remaining time, and later updates no
            // longer send this voice to a backend that does not know it.
            v.backendVoice = 0;
        }
    }
    backend_ = std::move(backend);
    // The new backend is given the current master volume at once, and its answer decides whether
    // paramsFor() multiplies it in.
    backendHasMaster_ = backend_ && backend_->setMasterVolume(masterVolume_);
}

void AudioSystem::setMasterVolume(float volume) {
    if (!std::isfinite(volume))
        return;
    masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (backend_)
        backendHasMaster_ = backend_->setMasterVolume(masterVolume_);
}

// The result is cached even when it is the 1 s fallback, so each name is logged at most once and a
// file that appears later is not read.
float AudioSystem::clipLength(World& world, const std::string& clip) {
    auto it = clipLengths_.find(clip);
    if (it != clipLengths_.end())
        return it->second;
    float seconds = 1;
    // A name that fails the check is never made into a path.
    if (!validClipName(clip)) {
        world.log().warning("sound clip \"" + clip +
                            "\" is not a plain file name; assuming it lasts 1 s");
    } else {
        const std::string path = world.templates().assetsDir() + "/sounds/" + clip + ".wav";
        const auto header = WavHeader::read(path);
        if (header && header->durationSeconds() > 0) {
            seconds = static_cast<float>(header->durationSeconds());
        } else {
            world.log().debug("sound clip \"" + clip + "\": no readable " + path +
                              "; assuming it lasts 1 s");
        }
    }
    clipLengths_.emplace(clip, seconds);
    return seconds;
}

AudioSystem::Handle AudioSystem::start(AudioSource& source, const std::string& clip,
                                       float volumeScale, bool oneShot) {
    const float seconds = clipLength(source.world(), clip);
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(voices_.size());
        voices_.emplace_back();
        // Each slot is in the free list at most once, so with this capacity release() can add an
        // index without allocating.
        free_.reserve(voices_.capacity());
    }
    Voice& v = voices_[index];
    v.active = true;
    v.pending = true;
    v.oneShot = oneShot;
    v.endless = false;
    v.source = &source;
    // clipLength() above has put the name in the map, so the lookup succeeds. Pointers to keys of
    // an unordered_map survive rehashing, and no entry is erased here, so the voice can keep the
    // pointer.
    v.clip = &clipLengths_.find(clip)->first;
    v.clipSeconds = seconds;
    v.volumeScale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    v.remaining = 0;
    v.backendVoice = 0;
    starting_.push_back(Handle{index, v.generation});
    return starting_.back();
}

// Raising the generation makes the handles given out for this voice stale before the slot is used
// again. The slot must be active, or its index would enter the free list twice.
void AudioSystem::release(std::uint32_t index) {
    Voice& v = voices_[index];
    v.active = false;
    v.source = nullptr;
    v.backendVoice = 0;
    ++v.generation;
    free_.push_back(index);
}

void AudioSystem::stop(Handle voice) {
    // A default Handle has index UINT32_MAX and ends here, so stopping a source that never played
    // does nothing.
    if (voice.index >= voices_.size())
        return;
    Voice& v = voices_[voice.index];
    if (!v.active || v.generation != voice.generation)
        return;
    if (v.backendVoice != 0 && backend_)
        backend_->stop(v.backendVoice);
    release(voice.index);
}

void AudioSystem::stopAll(const AudioSource& source) {
    // stop() frees slots but does not resize voices_, so the loop may call it while walking.
    for (std::uint32_t i = 0; i < voices_.size(); ++i) {
        if (voices_[i].active && voices_[i].source == &source)
            stop(Handle{i, voices_[i].generation});
    }
}

bool AudioSystem::playing(const Voice& v) const {
    if (!v.active)
        return false;
    // A queued voice counts as playing although its clock is still 0.
    if (v.pending)
        return true;
    if (v.backendVoice != 0 && backend_)
        return backend_->isPlaying(v.backendVoice);
    return v.endless || v.remaining > 0;
}

bool AudioSystem::isPlaying(Handle voice) const {
    return voice.index < voices_.size() && voices_[voice.index].generation == voice.generation &&
           playing(voices_[voice.index]);
}

bool AudioSystem::isPlaying(const AudioSource& source) const {
    for (const Voice& v : voices_) {
        if (v.source == &source && playing(v))
            return true;
    }
    return false;
}

std::size_t AudioSystem::playingVoices() const {
    return static_cast<std::size_t>(std::count_if(voices_.begin(), voices_.end(),
                                                  [this](const Voice& v) { return playing(v); }));
}

// Needs an active voice, since release() clears the source. It reads the source's fields as they
// are now, which is how changes made after play() reach the voice.
VoiceParams AudioSystem::paramsFor(const Voice& v) const {
    const AudioSource& s = *v.source;
    VoiceParams p;
    p.pitch = clampPitch(s.pitch);
    // One-shots ignore the source's loop flag and so come to an end.
    p.loop = !v.oneShot && s.loop;
    p.spatial = s.spatial;
    float volume = unit(s.volume) * v.volumeScale * (backendHasMaster_ ? 1.0f : masterVolume_);
    if (s.spatial) {
        p.position = s.transform().position();
        if (const AudioListener* ear = listener()) {
            const Transform& t = ear->transform();
            const Vec3 offset = p.position - t.position();
            const float distance = glm::length(offset);
            // Pan is the sideways part of the unit direction to the sound: 1 directly to the
            // right, 0 straight ahead or behind. At the listener's own position there is no
            // direction, and pan keeps its default.
            if (distance > 1e-4f)
                p.pan = std::clamp(glm::dot(offset / distance, t.right()), -1.0f, 1.0f);
            const float nearEnd = std::max(s.minDistance, 0.0f);
            const float farEnd = s.maxDistance;
            float fade = 1;
            // With minDistance 1 and maxDistance 5, a sound at distance 3 gets (5 - 3) / (5 - 1) =
            // 0.5. When the far end is not beyond the near one, the sound is cut to silence past
            // the near end.
            if (distance > nearEnd)
                fade = farEnd > nearEnd ? std::max(0.0f, (farEnd - distance) / (farEnd - nearEnd))
                                        : 0.0f;
            volume *= std::isfinite(fade) ? fade : 0.0f;
        }
    }
    // volumeScale may exceed 1, so the cap comes last: a scale of 3 with a fade of 0.25 gives
    // 0.75, not 0.25.
    p.volume = std::min(volume, 1.0f);
    return p;
}

void AudioSystem::afterLateUpdate(World& world) {
    const double dt = world.time().unscaledDeltaTime;
    for (std::uint32_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        if (!v.active || v.pending)
            continue;
        // The clock also runs for voices the backend plays, so that the time left is right if
        // setBackend() drops their backend voice.
        v.remaining -= dt;
        if (!playing(v)) {
            release(i);
            continue;
        }
        if (v.backendVoice != 0) {
            const VoiceParams now = paramsFor(v);
            if (!(now == v.sent)) {
                v.sent = now;
                backend_->update(v.backendVoice, now);
            }
        }
    }
    // Queued voices start after the loop above, so this frame's time is not taken off their
    // clocks.
    for (const Handle h : starting_) {
        Voice& v = voices_[h.index];
        // Skips starts that were stopped in the same frame. If play() is called twice, the second
        // may reuse the slot of the first: of handles {3, 0} and {3, 1}, only the latter still
        // matches.
        if (!v.active || !v.pending || v.generation != h.generation)
            continue;
        v.pending = false;
        v.sent = paramsFor(v);
        v.endless = v.sent.loop;
        // A 2 s clip at pitch 0.5 lasts 4 s.
        v.remaining = v.clipSeconds / v.sent.pitch;
        if (backend_)
            v.backendVoice = backend_->play(*v.clip, v.sent);
    }
    starting_.clear();
}

}  // namespace sl
