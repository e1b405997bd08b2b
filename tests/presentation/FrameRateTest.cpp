/*
 * Frames of chosen lengths are fed to HUDFPS and FPSCounter, and the tests check the rate they
 * publish or write to a shared label. HUDFPS::fps is static, so the fixture zeroes it before and
 * after each test, and tests use a value no measurement gives, 0 or -1, to notice when a new rate
 * is published.
 */
#include <numeric>

#include "PresentationFixture.h"
#include "engine/Text.h"
#include "presentation/FPSCounter.h"
#include "presentation/HUDFPS.h"

namespace sl::test {
namespace {

class FrameRate : public PresentationTest {
protected:
    FrameRate() { HUDFPS::fps = 0; }
    ~FrameRate() override { HUDFPS::fps = 0; }

    Text& label = world.createObject("Label").addComponent<Text>();

    // timeleft starts at the full interval, so the first measurement is as long as the later ones.
    HUDFPS& meter(float interval) {
        return make<HUDFPS>("Meter", [&](HUDFPS& h) {
            h.updateInterval = interval;
            h.timeleft = interval;
            h._text = Ref<Text>(&label);
        });
    }
    // Changes the fixed step before stepping, so the frame about to run has this length.
    void frameOf(float seconds) {
        world.time().fixedStep = seconds;
        world.step(0);
    }
};

TEST_F(FrameRate, MeterAveragesTheFrameRatesOfEachIntervalAndPublishesIt) {
    meter(0.5f);
    // Alternating 1/30 s and 1/60 s frames: the average of the rates, not frames per second.
    std::vector<float> rates;
    float elapsed = 0;
    // Stops before a pair of frames, 0.05 s together, could complete the interval; the loop after
    // it adds single frames until the rate appears.
    while (elapsed + 1.0f / 30 + 1.0f / 60 < 0.5f) {
        frameOf(1.0f / 30);
        frameOf(1.0f / 60);
        elapsed += 1.0f / 30 + 1.0f / 60;
        rates.insert(rates.end(), {30, 60});
        EXPECT_EQ(HUDFPS::fps, 0) << "published before the interval is over";
    }
    while (HUDFPS::fps == 0) {
        frameOf(1.0f / 60);
        rates.push_back(60);
    }
    // For one pair the mean of the rates is (30 + 60) / 2 = 45, while two frames in 0.05 s would
    // give 40, so the two methods are told apart.
    const float expected = std::accumulate(rates.begin(), rates.end(), 0.0f) / rates.size();
    EXPECT_NEAR(HUDFPS::fps, expected, 0.01f);
}

struct ShownCase {
    float frameSeconds;
    const char* text;
    Color color;
};

TEST_F(FrameRate, MeterShowsTheRateWithTwoDecimalsYellowBelowThirty) {
    const Color yellow(1, 0.92156863f, 0.015686275f, 1);
    const Color green(0, 1, 0, 1);
    const std::vector<ShownCase> cases = {
        {1.0f / 60, "60.00 FPS", green},
        {1.0f / 32, "32.00 FPS", green},
        {1.0f / 20, "20.00 FPS", yellow},
        {0.04f, "25.00 FPS", yellow},
    };
    HUDFPS& hud = meter(0.1f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        for (int i = 0; i < 8; ++i)
            frameOf(c.frameSeconds);
        // Measure one clean interval at this rate.
        hud.timeleft = 0.1f;
        hud.accum = 0;
        hud.frames = 0;
        // No real rate is negative, so the loop below ends exactly when the meter publishes.
        HUDFPS::fps = -1;
        while (HUDFPS::fps == -1)
            frameOf(c.frameSeconds);
        EXPECT_EQ(label.text, c.text);
        EXPECT_EQ(label.color, c.color);
    }
}

TEST_F(FrameRate, PausedFramesDoNotSpoilTheMeasurement) {
    HUDFPS& hud = meter(0.5f);
    world.time().timeScale = 0;
    for (int i = 0; i < 100; ++i)
        frameOf(1.0f / 60);
    // Frames at time scale 0 must not be counted, or they would distort the average once time runs
    // again.
    EXPECT_EQ(hud.frames, 0);
    EXPECT_EQ(HUDFPS::fps, 0);
    world.time().timeScale = 1;
    // 31 frames last 0.517 s, just over the 0.5 s interval, so one rate is published despite
    // rounding.
    for (int i = 0; i < 31; ++i)
        frameOf(1.0f / 60);
    EXPECT_NEAR(HUDFPS::fps, 60, 0.01f);
}

TEST_F(FrameRate, CounterShowsTheWholeSmoothedRate) {
    make<FPSCounter>("Counter", [&](FPSCounter& f) { f._textFps = Ref<Text>(&label); });
    for (int i = 0; i < 200; ++i)
        frameOf(1.0f / 50);
    // Converged on 0.02 s from below, so the whole part is 49 or 50.
    const int shown = std::stoi(label.text);
    EXPECT_GE(shown, 49);
    EXPECT_LE(shown, 50);
    // The smoothed time goes from 0.02 to 0.02 + 0.08 * 0.1 = 0.028 s, and 1 / 0.028 = 35.7 is
    // shown as 35.
    frameOf(0.1f);
    // One slow frame moves the smoothed time a tenth of the way.
    EXPECT_EQ(label.text, std::to_string(int(1 / (0.02f + (0.1f - 0.02f) * 0.1f))));
}

}  // namespace
}  // namespace sl::test
