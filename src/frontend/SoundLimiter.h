#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace sl::frontend {

// Keeps the sound mix below full scale. The mixer adds every playing sound and clamps the sum,
// and a big fight plays dozens at once: each sound is scaled by a shared gain before it is mixed
// (apply), and the mixed block is read afterwards (observe). A block that comes out louder than
// the ceiling lowers the gain at once for the next one, by as much as it overshot; quieter blocks
// let it rise back slowly towards its most, so the level does not pump. A block mixed right at
// full scale was clamped, and the real sum was louder than what is read: the gain then halves.
// The gain never goes above maxGain (half, by default): the mixer reads a block only after it
// has mixed it, so the headroom is what keeps the first loud block of a fight from clipping.
class SoundLimiter {
public:
    explicit SoundLimiter(float ceiling = 0.7f, float releasePerBlock = 1.02f,
                          float maxGain = 0.5f);

    float gain() const { return _gain.load(std::memory_order_relaxed); }
    float ceiling() const { return _ceiling; }
    float maxGain() const { return _maxGain; }

    // One sound's block before it is mixed, scaled by the current gain.
    void apply(std::int16_t* samples, std::size_t count) const;
    // The mixed block: sets the gain for the blocks that follow.
    void observe(const std::int16_t* samples, std::size_t count);

private:
    float _ceiling;
    float _release;
    float _maxGain;
    std::atomic<float> _gain;
};

}  // namespace sl::frontend
