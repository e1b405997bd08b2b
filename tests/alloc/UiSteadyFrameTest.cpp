/*
 * Builds a canvas of 200 labelled buttons and a slider, then drags a finger and rewrites a label
 * for 600 frames, expecting no allocation after the warm-up. The frame lambda does one frame's
 * input, text change and step, the same way in both phases. The last two checks prove that the
 * touch reached the UI, since an idle screen would pass the count as well.
 */
#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/InputSystem.h"
#include "engine/RectTransform.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "support/AllocationCount.h"

namespace {

// A screen of buttons and labels, one rewritten every frame, and a finger dragging a slider.
TEST(SteadyFrame, WidgetsAndPointersAllocateNothing) {
    sl::World world(sl::WorldOptions{SIEGELINE_ASSETS_DIR, 1});
    sl::World::Scope scope(world);
    world.log().setStderrEnabled(false);
    world.time().fixedStep = 1.0f / 60.0f;
    sl::GameObject& root = world.createObject("Canvas");
    root.addComponent<sl::Canvas>().referenceResolution = sl::Vec2(1280, 720);
    auto widget = [&](sl::Vec2 at, sl::Vec2 size) -> sl::GameObject& {
        sl::GameObject& o = world.createObject("w", &root.transform());
        auto& rt = o.addComponent<sl::RectTransform>();
        rt.anchoredPosition = at;
        rt.sizeDelta = size;
        o.addComponent<sl::Image>();
        return o;
    };
    for (int i = 0; i < 200; ++i) {
        // Twenty to a row, 30 apart: i = 45 is column 5 of row 2, at (-150, -90).
        sl::GameObject& b = widget(sl::Vec2(i % 20 * 30 - 300, i / 20 * 30 - 150), {25, 25});
        b.addComponent<sl::Button>();
        b.addComponent<sl::Text>().setText("00.00 FPS");
    }
    sl::GameObject& bar = widget({0, 250}, {400, 20});
    auto& slider = bar.addComponent<sl::Slider>();
    auto* fill = widget({0, 250}, {400, 20}).getComponent<sl::Image>();
    // The fill lies exactly over the bar, so as a raycast target it could take the touch meant for
    // the slider.
    fill->raycastTarget = false;
    slider.fillRect = fill;
    auto& text = *root.transform().child(0)->gameObject().getComponent<sl::Text>();

    auto& input = world.system<sl::InputSystem>();
    sl::InputSource& source = input.source();
    float x = 500;
    auto frame = [&](int i) {
        x = x > 700 ? 500 : x + 1;
        source.touch(1, {x, 610});
        // Both strings have the same length, so the text changes every frame without needing more
        // room.
        text.setText(i % 2 ? "59.98 FPS" : "60.02 FPS");
        world.step(0);
    };
    for (int i = 0; i < 120; ++i)
        frame(i);
    const long before = sl::test::allocationCount();
    for (int i = 0; i < 600; ++i)
        frame(i);
    EXPECT_EQ(sl::test::allocationCount() - before, 0);
    EXPECT_GT(slider.value, 0);
    EXPECT_TRUE(world.system<sl::EventSystem>().isPointerOverUI());
}

}  // namespace
