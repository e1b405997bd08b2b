#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "frontend/SoundLimiter.h"

namespace sl::frontend {
namespace {

std::vector<std::int16_t> tone(float level, std::size_t count = 2048) {
    std::vector<std::int16_t> out(count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<std::int16_t>(std::lround(level * 32767.0f * std::sin(0.05f * i)));
    return out;
}

float peakOf(const std::vector<std::int16_t>& samples) {
    int peak = 0;
    for (std::int16_t s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return static_cast<float>(peak) / 32767.0f;
}

// What the mixer does with sounds scaled by the limiter: their sum, clamped to full scale.
std::vector<std::int16_t> mix(const SoundLimiter& limiter, int sounds, float level) {
    std::vector<int> sum(2048, 0);
    for (int s = 0; s < sounds; ++s) {
        std::vector<std::int16_t> one = tone(level);
        limiter.apply(one.data(), one.size());
        for (std::size_t i = 0; i < one.size(); ++i)
            sum[i] += one[i];
    }
    std::vector<std::int16_t> out(sum.size());
    for (std::size_t i = 0; i < sum.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::clamp(sum[i], -32768, 32767));
    return out;
}

TEST(SoundLimiter, AQuietMixPassesUntouchedWithoutHeadroom) {
    SoundLimiter limiter(0.7f, 1.02f, 1.0f);
    std::vector<std::int16_t> block = tone(0.5f);
    const std::vector<std::int16_t> before = block;
    limiter.apply(block.data(), block.size());
    EXPECT_EQ(block, before);
    limiter.observe(block.data(), block.size());
    EXPECT_FLOAT_EQ(limiter.gain(), 1.0f);
}

TEST(SoundLimiter, EverySoundStartsWithHalfItsLevelOfHeadroom) {
    SoundLimiter limiter;
    EXPECT_FLOAT_EQ(limiter.gain(), 0.5f);
    std::vector<std::int16_t> block = tone(0.8f);
    limiter.apply(block.data(), block.size());
    EXPECT_NEAR(peakOf(block), 0.4f, 1e-3f);
    // Three such sounds at once, the first block of a fight, still stay under full scale.
    EXPECT_LT(peakOf(mix(limiter, 3, 0.6f)), 0.95f);
}

TEST(SoundLimiter, ABigFightIsBroughtUnderTheCeilingAndNeverClipsAfterTheFirstBlock) {
    // Twelve loud sounds at once sum to six times full scale.
    SoundLimiter limiter(0.7f, 1.02f, 1.0f);
    for (int block = 0; block < 40; ++block) {
        const std::vector<std::int16_t> out = mix(limiter, 12, 0.5f);
        const float peak = peakOf(out);
        if (block >= 4) {
            EXPECT_LE(peak, 0.7f + 1e-3f) << "block " << block;
            EXPECT_LT(peak, 0.999f) << "no sample at full scale";
        }
        limiter.observe(out.data(), out.size());
    }
    EXPECT_LT(limiter.gain(), 0.2f);
}

TEST(SoundLimiter, TheGainComesBackSlowlyOnceItIsQuiet) {
    SoundLimiter limiter(0.7f, 1.02f, 1.0f);
    std::vector<std::int16_t> loud = tone(1.0f);
    limiter.observe(loud.data(), loud.size());  // clamped: halved
    EXPECT_FLOAT_EQ(limiter.gain(), 0.5f);
    std::vector<std::int16_t> quiet = tone(0.05f);
    limiter.observe(quiet.data(), quiet.size());
    EXPECT_NEAR(limiter.gain(), 0.51f, 1e-4f) << "one step of release, not a jump";
    for (int i = 0; i < 200; ++i)
        limiter.observe(quiet.data(), quiet.size());
    EXPECT_FLOAT_EQ(limiter.gain(), 1.0f) << "back to its most, never above";
}

TEST(SoundLimiter, ReleaseStopsWhereTheLastBlockWouldHaveCrossedTheCeiling) {
    SoundLimiter limiter(0.7f, 1.5f, 1.0f);
    std::vector<std::int16_t> loud = tone(0.9f);
    limiter.observe(loud.data(), loud.size());
    const float g = limiter.gain();
    EXPECT_NEAR(g, 0.7f / 0.9f, 1e-3f);
    // The next block comes out at 0.6 with that gain: the sound alone was at 0.6 / g.
    std::vector<std::int16_t> next = tone(0.6f);
    limiter.observe(next.data(), next.size());
    EXPECT_NEAR(limiter.gain(), g * 0.7f / 0.6f, 1e-3f);
}

}  // namespace
}  // namespace sl::frontend
