/*
 * Times UI frames while a touch sweeps over a grid of buttons. The object tree is built and
 * stepped once before timing; after that each iteration moves the touch through the input system's
 * source and steps the world, which takes it from there.
 */
#include <benchmark/benchmark.h>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/InputSystem.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/World.h"

namespace {

// A canvas of N buttons, each with a label child, and a finger moving across them: one frame
// of layout, ray casts and pointer events.
void BM_UiFrame(benchmark::State& state) {
    sl::World world(sl::WorldOptions{SIEGELINE_ASSETS_DIR, 1});
    sl::World::Scope scope(world);
    world.log().setStderrEnabled(false);
    world.time().fixedStep = 1.0f / 60.0f;
    sl::GameObject& root = world.createObject("Canvas");
    root.addComponent<sl::Canvas>().referenceResolution = sl::Vec2(1280, 720);
    for (int i = 0; i < state.range(0); ++i) {
        sl::GameObject& b = world.createObject("Button", &root.transform());
        auto& rt = b.addComponent<sl::RectTransform>();
        // Integer arithmetic lays out rows of 40 at a pitch of 30, leaving gaps of 5 between the
        // 25-wide buttons. Button 85 is column 5 of row 2, so it sits at (-450, -240).
        rt.anchoredPosition = sl::Vec2(i % 40 * 30 - 600, i / 40 * 30 - 300);
        rt.sizeDelta = sl::Vec2(25, 25);
        b.addComponent<sl::Image>();
        b.addComponent<sl::Button>();
        sl::GameObject& label = world.createObject("Label", &b.transform());
        auto& lrt = label.addComponent<sl::RectTransform>();
        lrt.anchorMin = sl::Vec2(0, 0);
        lrt.anchorMax = sl::Vec2(1, 1);
        lrt.sizeDelta = sl::Vec2(0, 0);
        label.addComponent<sl::Text>().raycastTarget = false;
    }
    sl::InputSource& source = world.system<sl::InputSystem>().source();
    float x = 0;
    world.step(0);
    for (auto _ : state) {
        // Runs 3, 6 and so on to 1281, the first value past 1280, then restarts at 0.
        x = x > 1280 ? 0 : x + 3;
        source.touch(0, {x, 360});
        world.step(0);
    }
    benchmark::DoNotOptimize(world.system<sl::EventSystem>().isPointerOverUI());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UiFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
