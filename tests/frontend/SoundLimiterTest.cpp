/*
 * Sends sine blocks through the mixer's arithmetic and checks the peak that comes out and the gain
 * the limiter reports. `mix` joins the two halves of SoundLimiter: the static `apply` scales each
 * sound before the sum, and `process` works in place on the clamped sum. The limiter is passed in
 * by the test, so its gain carries over from one block to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "frontend/SoundLimiter.h"

namespace sl::frontend {
namespace {

// Interleaved stereo, the same value in both channels. A step of 0.05 radians makes a period of
// about 126 frames, so 4096 frames hold some 32 periods and the peak comes close to `level`.
std::vector<std::int16_t> tone(float level, std::size_t frames = 4096) {
    std::vector<std::int16_t> out(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto v =
            static_cast<std::int16_t>(std::lround(level * 32767.0f * std::sin(0.05f * i)));
        out[2 * i] = out[2 * i + 1] = v;
    }
    return out;
}

float peakOf(const std::vector<std::int16_t>& samples) {
    int peak = 0;
    for (std::int16_t s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return static_cast<float>(peak) / 32767.0f;
}

// What the mixer does: each sound scaled on its way in, their sum clamped to full scale, then
// the limiter on the mixed block.
std::vector<std::int16_t> mix(SoundLimiter& limiter, int sounds, float level) {
    const std::vector<std::int16_t> one = tone(level);
    std::vector<int> sum(one.size(), 0);
    for (int s = 0; s < sounds; ++s) {
        std::vector<std::int16_t> copy = one;
        SoundLimiter::apply(copy.data(), copy.size());
        for (std::size_t i = 0; i < copy.size(); ++i)
            sum[i] += copy[i];
    }
    std::vector<std::int16_t> out(sum.size());
    for (std::size_t i = 0; i < sum.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::clamp(sum[i], -32768, 32767));
    limiter.process(out.data(), out.size(), 2);
    return out;
}

TEST(SoundLimiter, OneSoundComesOutAtHalfItsLevelUntouched) {
    SoundLimiter limiter(0.9f);
    const std::vector<std::int16_t> out = mix(limiter, 1, 0.8f);
    // Half is the net effect of `apply` and `process` together; `gain()` shows only the limiting,
    // so it stays at 1.
    EXPECT_NEAR(peakOf(out), 0.4f, 2e-3f);
    EXPECT_FLOAT_EQ(limiter.gain(), 1.0f);
}

TEST(SoundLimiter, NoSampleOfABigFightPassesTheCeiling) {
    struct Case {
        int sounds;
        float level;
    };
    for (const Case c : {Case{3, 0.6f}, Case{12, 0.5f}, Case{40, 1.0f}}) {
        SoundLimiter limiter(0.9f);
        // The first block meets a fresh limiter, the later ones a limiter already at work, and the
        // ceiling must hold for both.
        for (int block = 0; block < 5; ++block) {
            const std::vector<std::int16_t> out = mix(limiter, c.sounds, c.level);
            EXPECT_LE(peakOf(out), 0.9f + 1e-4f) << c.sounds << " sounds, block " << block;
        }
        EXPECT_LT(limiter.gain(), 1.0f) << c.sounds << " sounds are limited";
    }
}

TEST(SoundLimiter, TheGainComesBackWithinAFewTenthsOfASecond) {
    SoundLimiter limiter(0.9f, 44100);
    mix(limiter, 12, 0.8f);
    const float limited = limiter.gain();
    // At half level, twelve sounds of 0.8 would add up to 4.8; holding that to 0.9 takes a gain of
    // about 0.19.
    ASSERT_LT(limited, 0.5f);
    std::vector<std::int16_t> silence(4410 * 2, 0);  // 0.1 s
    limiter.process(silence.data(), silence.size(), 2);
    EXPECT_GT(limiter.gain(), limited) << "rising";
    EXPECT_LT(limiter.gain(), 0.9f) << "not at once";
    // Silence stays silence at any gain, so the buffer can be used again; this makes 1.1 s in all.
    for (int i = 0; i < 10; ++i)
        limiter.process(silence.data(), silence.size(), 2);
    EXPECT_NEAR(limiter.gain(), 1.0f, 1e-3f);
}

}  // namespace
}  // namespace sl::frontend
