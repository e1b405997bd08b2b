/*
 * Plays named WAV clips through SDL_mixer on a fixed set of channels, each sound with its own
 * volume, pan and pitch. open() must succeed before clips load or sound; until then play() returns
 * an empty handle. A play looks up the clip, swaps in a resampled copy when the pitch calls for
 * one, then claims an idle channel and hands back that channel with a serial number. Later calls
 * compare the serial, so a handle whose channel has been given to another sound no longer acts.
 * Loaded clips and pitched copies stay cached until close(), though pitched copies may be evicted
 * sooner.
 */
#include "frontend/AudioOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "frontend/PcmResampler.h"

namespace sl::frontend {
namespace {

// A soft limit: the cache stays above it while the copies that could go are still playing.
constexpr std::size_t kMaxPitchedCopies = 48;
// Pitch is rounded to this grid so that near-equal pitches share one copy: 1.1 gives step 55,
// while 1.004 gives 50, the unpitched clip.
constexpr float kPitchSteps = 50.0f;  // 2 % steps

// Maps 0..1 to the mixer's 0..128, so 0.5 gives 64. NaN and infinity become silence.
int mixerVolume(float volume) {
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

}  // namespace

AudioOutput::~AudioOutput() {
    close();
}

bool AudioOutput::open(const AudioOptions& options) {
    // Reopening starts from nothing, so chunks converted for the previous device format are not
    // reused.
    close();
    _options = options;
    _quiet.emplace();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        _quiet.reset();
        _status = std::string("no audio, sounds are off: ") + SDL_GetError();
        return false;
    }
    // Kept apart from _open so that close() balances the subsystem start exactly once.
    _audioStarted = true;
    const int frequency = std::clamp(options.frequency, 8000, 192000);
    const int buffer = std::clamp(options.bufferSamples, 128, 16384);
    // Asking SDL to convert to exactly this format keeps the resampler to one sample layout.
    if (Mix_OpenAudioDevice(frequency, AUDIO_S16SYS, 2, buffer, nullptr, 0) != 0) {
        _status = std::string("no audio device, sounds are off: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _audioStarted = false;
        _quiet.reset();
        return false;
    }
    int actualFrequency = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&actualFrequency, &format, &_deviceChannels);
    const int channels = Mix_AllocateChannels(std::clamp(options.channels, 1, 256));
    _serials.assign(static_cast<std::size_t>(std::max(channels, 0)), 0);
    // A master volume set while closed was only stored; it reaches the mixer here.
    Mix_MasterVolume(mixerVolume(_masterVolume));
    _open = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    _status = std::string("audio on ") + (driver != nullptr ? driver : "unknown driver");
    return true;
}

void AudioOutput::close() {
    if (_open) {
        // Channels read straight from chunk memory, so they must stop before the chunks are freed.
        Mix_HaltChannel(-1);
        for (auto& [key, p] : _pitched) {
            Mix_FreeChunk(p.chunk);
        }
        for (auto& [name, chunk] : _clips) {
            // A null entry records a failed load.
            if (chunk != nullptr) {
                Mix_FreeChunk(chunk);
            }
        }
        Mix_CloseAudio();
        _open = false;
    }
    _pitched.clear();
    _clips.clear();
    _serials.clear();
    if (_audioStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _audioStarted = false;
    }
    _quiet.reset();
}

// Without dots or slashes, the path clip() builds names a file directly in the sound directory.
bool AudioOutput::validName(const std::string& name) {
    if (name.empty() || name.size() > 128) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

std::vector<std::string> AudioOutput::clipNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a directory that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(_options.soundDirectory, ec)) {
        const std::filesystem::path& path = entry.path();
        if (path.extension() == ".wav" && validName(path.stem().string())) {
            names.push_back(path.stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Failed loads are cached as null too, so a missing file is tried once and not again until
// close(). The cache owns the returned chunk.
Mix_Chunk* AudioOutput::clip(const std::string& name) {
    if (!_open || !validName(name)) {
        return nullptr;
    }
    if (const auto it = _clips.find(name); it != _clips.end()) {
        return it->second;
    }
    const std::string path =
        (std::filesystem::path(_options.soundDirectory) / (name + ".wav")).string();
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    _clips.emplace(name, chunk);
    return chunk;
}

bool AudioOutput::preload(const std::string& name) {
    return clip(name) != nullptr;
}

void AudioOutput::preloadAll() {
    for (const std::string& name : clipNames()) {
        clip(name);
    }
}

bool AudioOutput::chunkInUse(const Mix_Chunk* chunk) const {
    for (std::size_t ch = 0; ch < _serials.size(); ++ch) {
        const int c = static_cast<int>(ch);
        // A finished channel still reports its last chunk, so the pointer counts only while the
        // channel plays.
        if (Mix_Playing(c) != 0 && Mix_GetChunk(c) == chunk) {
            return true;
        }
    }
    return false;
}

// Drops the least recently used idle copies. The spare key is the copy just made, which no channel
// plays yet and which would otherwise look idle.
void AudioOutput::evictPitched(const std::pair<std::string, int>& spare) {
    while (_pitched.size() > kMaxPitchedCopies) {
        auto oldest = _pitched.end();
        for (auto it = _pitched.begin(); it != _pitched.end(); ++it) {
            if (it->first != spare &&
                (oldest == _pitched.end() || it->second.lastUsed < oldest->second.lastUsed) &&
                !chunkInUse(it->second.chunk)) {
                oldest = it;
            }
        }
        if (oldest == _pitched.end()) {
            return;  // all busy; freeing one would cut it off
        }
        Mix_FreeChunk(oldest->second.chunk);
        _pitched.erase(oldest);
    }
}

Mix_Chunk* AudioOutput::pitchedClip(const std::string& name, Mix_Chunk* original, float pitch) {
    const int step = static_cast<int>(std::lround(std::clamp(pitch, 0.25f, 4.0f) * kPitchSteps));
    if (step == static_cast<int>(kPitchSteps) || _deviceChannels <= 0) {
        return original;
    }
    const auto key = std::make_pair(name, step);
    if (const auto it = _pitched.find(key); it != _pitched.end()) {
        it->second.lastUsed = _plays;
        return it->second.chunk;
    }
    // alen counts bytes: in 16-bit stereo a frame takes 4, so 176400 bytes are 44100 frames.
    const std::size_t frames = original->alen / (sizeof(std::int16_t) * _deviceChannels);
    Pitched& p = _pitched[key];
    p.samples = PcmResampler::resample(reinterpret_cast<const std::int16_t*>(original->abuf),
                                       frames, _deviceChannels, step / kPitchSteps);
    // The chunk plays directly from p.samples without copying, so that buffer must outlive it
    // unchanged.
    p.chunk = p.samples.empty()
                  ? nullptr
                  : Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(p.samples.data()),
                                      static_cast<Uint32>(p.samples.size() * sizeof(std::int16_t)));
    p.lastUsed = _plays;
    // If no copy can be made, the sound plays at its original pitch.
    if (p.chunk == nullptr) {
        _pitched.erase(key);
        return original;
    }
    Mix_Chunk* chunk = p.chunk;
    evictPitched(key);
    return chunk;
}

SoundHandle AudioOutput::play(const std::string& name, const PlayParams& params) {
    Mix_Chunk* chunk = clip(name);
    if (chunk == nullptr) {
        return {};
    }
    // Serves as the clock for lastUsed, so it advances before pitchedClip() stamps the copy.
    ++_plays;
    if (std::isfinite(params.pitch) && params.pitch > 0.0f) {
        chunk = pitchedClip(name, chunk, params.pitch);
    }
    // Pick the channel ourselves so that volume and pan are set before the first sample plays.
    int channel = -1;
    for (std::size_t ch = 0; ch < _serials.size(); ++ch) {
        if (Mix_Playing(static_cast<int>(ch)) == 0) {
            channel = static_cast<int>(ch);
            break;
        }
    }
    if (channel < 0) {
        return {};  // every channel busy: drop this one rather than cut another
    }
    applyMix(channel, params.volume, params.pan);
    if (Mix_PlayChannel(channel, chunk, params.loop ? -1 : 0) < 0) {
        return {};
    }
    // Raising the serial retires older handles to this channel: after serial 4, the new sound gets
    // 5 and a handle holding 4 stops matching.
    return {channel, ++_serials[static_cast<std::size_t>(channel)]};
}

// Panning only lowers the far side: 0.5 gives left 128 and right 255, and 0 leaves both at 255.
void AudioOutput::applyMix(int channel, float volume, float pan) {
    Mix_Volume(channel, mixerVolume(volume));
    pan = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    const auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - pan)));
    const auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + pan)));
    Mix_SetPanning(channel, left, right);
}

bool AudioOutput::adjust(SoundHandle handle, float volume, float pan) {
    if (!isPlaying(handle)) {
        return false;
    }
    applyMix(handle.channel, volume, pan);
    return true;
}

bool AudioOutput::isPlaying(SoundHandle handle) const {
    if (!_open || !handle.valid() || static_cast<std::size_t>(handle.channel) >= _serials.size()) {
        return false;
    }
    return _serials[static_cast<std::size_t>(handle.channel)] == handle.serial &&
           Mix_Playing(handle.channel) != 0;
}

void AudioOutput::stop(SoundHandle handle) {
    if (isPlaying(handle)) {
        Mix_HaltChannel(handle.channel);
    }
}

void AudioOutput::stopAll() {
    if (_open) {
        Mix_HaltChannel(-1);
    }
}

void AudioOutput::setMasterVolume(float volume) {
    // A non-finite value keeps the previous volume.
    _masterVolume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : _masterVolume;
    if (_open) {
        Mix_MasterVolume(mixerVolume(_masterVolume));
    }
}

}  // namespace sl::frontend
