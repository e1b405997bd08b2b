// What a frame of the game window costs with 2,000 and 10,000 units in view: the scene turned
// into a render frame on its own, and whole frames (world step, drawing, showing) in a real
// window, each drawn both ways side by side: path 0 part by part as instances, path 1 each unit
// whole, by its size on the screen finely, coarsely or as an impostor. The window needs a display
// (run under xvfb-run); without one that benchmark reports an error and the others still run.
// Path 1 also hands each frame to the driver before the next step and build, and shows it after
// them, so the driver's drawing threads work while the game thread steps.
// SIEGELINE_BENCH_SCREENSHOT=FILE saves the last windowed frame of each run as FILE-UNITS-PATH.png.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "UnitField.h"
#include "engine/EventSystem.h"
#include "engine/World.h"
#include "frontend/CanvasRenderer.h"
#include "frontend/FrameTimes.h"
#include "frontend/Renderer.h"
#include "frontend/SceneRenderer.h"
#include "frontend/Screenshot.h"
#include "frontend/Window.h"

namespace {

using namespace sl;
using namespace sl::frontend;

using Field = sl::bench::UnitField;

DrawPath pathOf(const benchmark::State& state) {
    return state.range(1) == 0 ? DrawPath::Parts : DrawPath::Units;
}

void BM_SceneToRenderFrame(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    SceneRenderer scene;
    scene.setDrawPath(pathOf(state));
    CanvasRenderer canvas;
    RenderFrame frame;
    const Viewport viewport{1280, 720, 1280.0f, 720.0f};
    for (auto _ : state) {
        const auto& elements = field.world.system<EventSystem>().drawList(field.world);
        frame.ui.clear();
        scene.build(field.world, elements, frame);
        canvas.build(field.world, elements, viewport, frame);
        benchmark::DoNotOptimize(frame.instances.data());
    }
    state.counters["instances"] = static_cast<double>(frame.instances.size() + frame.units.size());
    state.counters["meshes"] = static_cast<double>(scene.stats().meshes);
}
BENCHMARK(BM_SceneToRenderFrame)
    ->ArgNames({"units", "path"})
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Unit(benchmark::kMillisecond);

// Whole frames as the game runs them, vsync and frame cap off so that the cost shows.
void BM_WindowFrame(benchmark::State& state) {
    Window window;
    WindowOptions options;
    options.vsync = false;
    options.maxFps = 0;
    std::string error;
    if (!window.open(options, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Renderer renderer;
    if (!renderer.init(std::string(SIEGELINE_ASSETS_DIR) + "/fonts", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Field field(static_cast<int>(state.range(0)));
    SceneRenderer scene;
    scene.setDrawPath(pathOf(state));
    CanvasRenderer canvas;
    RenderFrame frame;
    FrameTimes times, steps, draws;
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double>(b - a).count();
    };
    const bool overlapped = pathOf(state) == DrawPath::Units;
    bool drawn = false;  // a frame waits to be shown
    auto frameOnce = [&] {
        window.pollEvents();
        field.world.step(0);
        const auto stepped = Clock::now();
        const Viewport viewport = window.viewport();
        const auto& elements = field.world.system<EventSystem>().drawList(field.world);
        frame.ui.clear();
        scene.build(field.world, elements, frame);
        canvas.build(field.world, elements, viewport, frame);
        if (overlapped) {
            // The last frame was drawing meanwhile; shown now, then this one is handed over.
            if (drawn) {
                window.present();
            }
            renderer.render(frame, viewport);
            renderer.flush();
            drawn = true;
        } else {
            renderer.render(frame, viewport);
            window.present();
        }
        return stepped;
    };
    // The first frames make what later ones reuse (merged meshes, impostor pictures).
    for (int i = 0; i < 3; ++i) {
        frameOnce();
    }
    auto last = Clock::now();
    for (auto _ : state) {
        const auto stepped = frameOnce();
        const auto now = Clock::now();
        steps.add(seconds(last, stepped));
        draws.add(seconds(stepped, now));
        times.add(seconds(last, now));
        last = now;
    }
    if (drawn) {
        window.present();
    }
    if (const char* shot = std::getenv("SIEGELINE_BENCH_SCREENSHOT")) {
        const Viewport viewport = window.viewport();
        renderer.render(frame, viewport);
        const std::string file = std::string(shot) + "-" + std::to_string(state.range(0)) + "-" +
                                 std::to_string(state.range(1)) + ".png";
        Screenshot::save(viewport.drawableWidth, viewport.drawableHeight, file, error);
    }
    state.counters["median_ms"] = 1000.0 * times.median();
    state.counters["p95_ms"] = 1000.0 * times.quantile(0.95);
    state.counters["step_ms"] = 1000.0 * steps.median();
    state.counters["draw_ms"] = 1000.0 * draws.median();
    state.counters["instances"] = static_cast<double>(renderer.stats().instances);
    state.counters["triangles"] = static_cast<double>(renderer.stats().triangles);
    state.counters["draw_calls"] = static_cast<double>(renderer.stats().drawCalls);
    state.counters["impostors"] = static_cast<double>(renderer.stats().impostors);
    renderer.shutdown();
}
BENCHMARK(BM_WindowFrame)
    ->ArgNames({"units", "path"})
    ->Args({0, 0})
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
