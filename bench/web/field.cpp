// What a frame costs in a web page with a field of units in view (the page's counterpart of
// bench_window's BM_WindowFrame, path 1): the world stepped, the scene turned into a frame,
// drawn with WebGL 2 and shown at the browser's next animation frame. Run by
// bench/web/frame.mjs in headless Chromium, which reads the result line it prints.
//   bench_field [--units N] [--frames N]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "UnitField.h"
#include "engine/EventSystem.h"
#include "frontend/CanvasRenderer.h"
#include "frontend/FrameTimes.h"
#include "frontend/Renderer.h"
#include "frontend/SceneRenderer.h"
#include "frontend/Window.h"
#include "frontend/web/BrowserPage.h"

namespace {

using namespace sl;
using namespace sl::frontend;
using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

int run(int units, int frames) {
    Window window;
    WindowOptions options;
    options.vsync = false;
    options.maxFps = 0;
    std::string error;
    if (!window.open(options, error)) {
        std::fprintf(stderr, "bench_field: %s\n", error.c_str());
        return 1;
    }
    Renderer renderer;
    if (!renderer.init(std::string(SIEGELINE_ASSETS_DIR) + "/fonts", error)) {
        std::fprintf(stderr, "bench_field: %s\n", error.c_str());
        return 1;
    }
    bench::UnitField field(units);
    SceneRenderer scene;
    scene.setDrawPath(DrawPath::Units);
    CanvasRenderer canvas;
    RenderFrame frame;
    FrameTimes times, builds;
    // The first frames make what later ones reuse (merged meshes, impostor pictures).
    constexpr int kWarmUp = 3;
    Clock::time_point last{};
    for (int i = 0; i < kWarmUp + frames; ++i) {
        BrowserPage::waitForAnimationFrame();  // the last frame is shown meanwhile
        const auto begun = Clock::now();
        window.pollEvents();
        field.world.step(0);
        const Viewport viewport = window.viewport();
        const auto& elements = field.world.system<EventSystem>().drawList(field.world);
        frame.ui.clear();
        scene.build(field.world, elements, frame);
        canvas.build(field.world, elements, viewport, frame);
        renderer.render(frame, viewport);
        renderer.flush();
        if (i >= kWarmUp) {
            times.add(seconds(last, begun));
            builds.add(seconds(begun, Clock::now()));
        }
        last = begun;
    }
    const RenderStats& stats = renderer.stats();
    std::printf(
        "{\"units\": %d, \"frames\": %zu, \"median_ms\": %.2f, \"p95_ms\": %.2f, "
        "\"build_ms\": %.2f, \"instances\": %zu, \"triangles\": %zu, \"impostors\": %zu, "
        "\"draw_calls\": %zu}\n",
        units, times.count(), 1000.0 * times.median(), 1000.0 * times.quantile(0.95),
        1000.0 * builds.median(), static_cast<std::size_t>(stats.instances),
        static_cast<std::size_t>(stats.triangles), static_cast<std::size_t>(stats.impostors),
        static_cast<std::size_t>(stats.drawCalls));
    std::fflush(stdout);
    renderer.shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int units = 2000;
    int frames = 300;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (flag == "--units" && value >= 0) {
            units = value;
        } else if (flag == "--frames" && value > 0) {
            frames = value;
        } else {
            std::fprintf(stderr, "bench_field: bad flag %s %s\n", argv[i], argv[i + 1]);
            BrowserPage::finished(2);
            return 2;
        }
    }
    const int status = run(units, frames);
    BrowserPage::finished(status);
    return status;
}
