#pragma once

#include <cstddef>
#include <cstdint>

namespace sl::frontend {

// Keeps the sound mix below full scale. The mixer adds every playing sound and clamps the sum,
// and a big fight plays dozens at once. So each sound goes into the mix at an eighth of its level
// (apply, a channel effect), which the mixer's sum does not overrun until dozens of loud sounds
// coincide; the mixed block is then brought back up (to half the sounds' level, 6 dB under what
// they would sum to unscaled) and limited sample by sample (process, after the mix): where the
// level would pass the ceiling the gain drops at once to meet it, and it comes back smoothly
// over about a tenth of a second. No sample leaves above the ceiling.
class SoundLimiter {
public:
    static constexpr float kIntoMix = 1.0f / 8.0f;
    static constexpr float kMakeUp = 4.0f;

    explicit SoundLimiter(float ceiling = 0.9f, int sampleRate = 44100);

    float ceiling() const { return _ceiling; }
    float gain() const { return _gain; }  // the limiter's own, 1 while nothing is limited

    // One sound's block before it is mixed.
    static void apply(std::int16_t* samples, std::size_t count);
    // The mixed block, interleaved by `channels`, brought up and limited in place.
    void process(std::int16_t* samples, std::size_t count, int channels);

private:
    float _ceiling;
    float _release;  // per sample frame, towards 1
    float _gain = 1.0f;
};

}  // namespace sl::frontend
