/*
 * Checks PcmResampler::resample, which changes pitch by stepping through 16-bit samples faster or
 * slower. Ramps and sines serve as input because the right output can be computed for any
 * position, and invalid arguments must give an empty result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/PcmResampler.h"

namespace sl::frontend {
namespace {

// Left rises by 10 a frame and right falls by 10, so any mixing of channels shows at once. Keep
// frames at 3277 or below, or the values leave the 16-bit range.
std::vector<std::int16_t> stereoRamp(std::size_t frames) {
    std::vector<std::int16_t> s;
    for (std::size_t i = 0; i < frames; ++i) {
        s.push_back(static_cast<std::int16_t>(i * 10));
        s.push_back(static_cast<std::int16_t>(-static_cast<int>(i) * 10));
    }
    return s;
}

struct PitchCase {
    double pitch;
    std::size_t expectFrames;
};

TEST(PcmResampler, HigherPitchIsShorterAndKeepsChannelsApart) {
    const std::vector<std::int16_t> in = stereoRamp(1001);
    // The count is (frames - 1) / pitch + 1, so both end frames are kept: 1000 / 1.25 + 1 = 801.
    const PitchCase cases[] = {{1.0, 1001}, {2.0, 501}, {0.5, 2001}, {1.25, 801}};
    for (const PitchCase& c : cases) {
        const auto out = PcmResampler::resample(in.data(), 1001, 2, c.pitch);
        ASSERT_EQ(out.size(), c.expectFrames * 2) << c.pitch;
        for (std::size_t f = 0; f < c.expectFrames; f += 97) {
            // At pitch 1.25 frame 97 reads input position 121.25 and expects 1212.5. Taking the
            // nearest sample would give 1210 and miss the tolerance, so interpolation is required.
            const double expected = 10.0 * static_cast<double>(f) * c.pitch;
            EXPECT_NEAR(out[f * 2], expected, 1.0) << "pitch " << c.pitch << " frame " << f;
            EXPECT_NEAR(out[f * 2 + 1], -expected, 1.0) << "pitch " << c.pitch << " frame " << f;
        }
    }
}

TEST(PcmResampler, DoublingPitchDoublesTheFrequency) {
    // A 100-sample sine period becomes a 50-sample one.
    std::vector<std::int16_t> in;
    for (int i = 0; i < 2000; ++i) {
        in.push_back(static_cast<std::int16_t>(10000 * std::sin(2 * M_PI * i / 100.0)));
    }
    const auto out = PcmResampler::resample(in.data(), in.size(), 1, 2.0);
    int crossings = 0;
    for (std::size_t i = 1; i < out.size(); ++i) {
        // Counts sign changes, with zero taken as positive.
        crossings += (out[i - 1] < 0) != (out[i] < 0);
    }
    // About 1000 output samples hold 20 periods of 50 with two crossings each, so 40; the margin
    // allows for the ends.
    EXPECT_NEAR(crossings, 2 * static_cast<int>(out.size()) / 50, 2);
}

// Each call spoils one argument of an otherwise valid one. NaN needs its own case because it
// compares false with everything, so a plain test for pitch <= 0 would let it through.
TEST(PcmResampler, RejectsNonsenseWithoutReadingIt) {
    const std::vector<std::int16_t> in = stereoRamp(10);
    EXPECT_TRUE(PcmResampler::resample(nullptr, 10, 2, 1.5).empty());
    EXPECT_TRUE(PcmResampler::resample(in.data(), 0, 2, 1.5).empty());
    EXPECT_TRUE(PcmResampler::resample(in.data(), 10, 0, 1.5).empty());
    EXPECT_TRUE(PcmResampler::resample(in.data(), 10, 2, 0.0).empty());
    EXPECT_TRUE(PcmResampler::resample(in.data(), 10, 2, -1.0).empty());
    EXPECT_TRUE(PcmResampler::resample(in.data(), 10, 2, std::nan("")).empty());
}

}  // namespace
}  // namespace sl::frontend
