#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/AudioBackend.h"
#include "engine/AudioListener.h"
#include "engine/ComponentList.h"
#include "engine/System.h"
#include "engine/VoiceParams.h"

namespace sl {

class AudioSource;

// Every sound that plays: the voices of the AudioSources, started at the end of the frame on the
// backend (if any) with the master volume and, for spatial sources, pan and distance fall-off
// from the AudioListener. Each voice also keeps its own clock from the clip's length (the WAV
// header of assets/sounds/<clip>.wav, else 1 s, divided by the pitch), which decides when it ends
// without a backend or when the backend could not start it.
class AudioSystem : public System {
public:
    struct Handle {
        std::uint32_t index = UINT32_MAX;
        std::uint32_t generation = 0;
    };

    AudioSystem();

    // Shared so that the window and the world may end in either order.
    void setBackend(std::shared_ptr<AudioBackend> backend);
    AudioBackend* backend() const { return backend_.get(); }

    float masterVolume() const { return masterVolume_; }
    void setMasterVolume(float volume);  // clamped to 0..1

    AudioListener* listener() const { return listeners_.first(); }
    // Seconds at pitch 1; read once per clip name.
    float clipLength(World& world, const std::string& clip);
    std::size_t playingVoices() const;

    // For AudioSource and AudioListener.
    Handle start(AudioSource& source, const std::string& clip, float volumeScale, bool oneShot);
    void stop(Handle voice);
    void stopAll(const AudioSource& source);
    bool isPlaying(Handle voice) const;
    bool isPlaying(const AudioSource& source) const;
    void addListener(AudioListener& listener) { listeners_.add(listener); }
    void removeListener(AudioListener& listener) { listeners_.remove(listener); }

    void afterLateUpdate(World& world) override;

private:
    struct Voice {
        std::uint32_t generation = 0;
        bool active = false;
        bool pending = true;  // starts at the end of the frame
        bool oneShot = false;
        bool endless = false;  // looping
        AudioSource* source = nullptr;
        const std::string* clip = nullptr;  // key in clipLengths_
        float clipSeconds = 1;
        float volumeScale = 1;
        double remaining = 0;  // seconds, by the voice's own clock
        VoiceId backendVoice = 0;
        VoiceParams sent;
    };

    VoiceParams paramsFor(const Voice& voice) const;
    bool playing(const Voice& voice) const;
    void release(std::uint32_t index);

    std::vector<Voice> voices_;
    std::vector<std::uint32_t> free_;
    std::vector<Handle> starting_;  // in the order play() was called
    std::unordered_map<std::string, float> clipLengths_;
    std::shared_ptr<AudioBackend> backend_;
    float masterVolume_ = 1;
    bool backendHasMaster_ = false;  // the backend applies masterVolume_ itself
    ComponentList<AudioListener, &AudioListener::systemListPlace> listeners_;
};

}  // namespace sl
