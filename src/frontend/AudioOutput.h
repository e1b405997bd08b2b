#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/QuietAlsa.h"

struct Mix_Chunk;

namespace sl::frontend {

struct AudioOptions {
    std::string soundDirectory;  // holds <name>.wav
    int frequency = 44100;
    int channels = 32;  // sounds that can play at once
    int bufferSamples = 1024;
};

struct PlayParams {
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // 0.25..4, 1 unchanged
    float pan = 0.0f;     // -1 left .. 1 right
    bool loop = false;
};

// Identifies one start of a sound, so that a later sound on the same channel is not mistaken for
// it.
struct SoundHandle {
    int channel = -1;
    std::uint32_t serial = 0;

    bool valid() const { return channel >= 0; }
};

// Sound effects through SDL_mixer. Without an audio device everything still works and stays
// silent: available() is false and play() hands back invalid handles.
//
// Pitch is done by resampling the clip (like playing a tape faster or slower, so a higher sound
// is also shorter). Resampled copies are kept for pitches rounded to 2 % steps, a bounded number
// of them, so that a pitch used every few seconds is resampled only once.
class AudioOutput {
public:
    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Returns available(); when false, status() says why.
    bool open(const AudioOptions& options);
    void close();
    bool available() const { return _open; }
    const std::string& status() const { return _status; }

    // Clip names are file names without ".wav": letters, digits, '_' and '-' only.
    std::vector<std::string> clipNames() const;
    bool preload(const std::string& name);
    void preloadAll();

    SoundHandle play(const std::string& name, const PlayParams& params = {});
    bool isPlaying(SoundHandle handle) const;
    // New volume and pan for a sound that is still playing (a moving source); false otherwise.
    bool adjust(SoundHandle handle, float volume, float pan);
    void stop(SoundHandle handle);
    void stopAll();

    void setMasterVolume(float volume);  // 0..1
    float masterVolume() const { return _masterVolume; }

    std::size_t pitchedCopies() const { return _pitched.size(); }

private:
    struct Pitched {
        std::vector<std::int16_t> samples;
        Mix_Chunk* chunk = nullptr;
        std::uint64_t lastUsed = 0;
    };

    static bool validName(const std::string& name);
    static void applyMix(int channel, float volume, float pan);
    Mix_Chunk* clip(const std::string& name);
    Mix_Chunk* pitchedClip(const std::string& name, Mix_Chunk* original, float pitch);
    bool chunkInUse(const Mix_Chunk* chunk) const;
    void evictPitched(const std::pair<std::string, int>& spare);

    AudioOptions _options;
    bool _audioStarted = false;
    std::optional<QuietAlsa> _quiet;  // while the sound library is in use
    bool _open = false;
    std::string _status = "audio not opened";
    int _deviceChannels = 2;
    float _masterVolume = 1.0f;
    std::map<std::string, Mix_Chunk*> _clips;  // nullptr remembers a clip that failed to load
    std::map<std::pair<std::string, int>, Pitched> _pitched;
    std::vector<std::uint32_t> _serials;
    std::uint64_t _plays = 0;
};

}  // namespace sl::frontend
