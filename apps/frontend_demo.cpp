// Opens the game window and draws a small battlefield with the front end alone: instanced
// shapes, a UI panel with text and a click sound. `--screenshot FILE --frames N` renders N
// frames, saves the last one as a PNG and exits.

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "frontend/AudioOutput.h"
#include "frontend/CameraMath.h"
#include "frontend/RenderFrame.h"
#include "frontend/Renderer.h"
#include "frontend/Screenshot.h"
#include "frontend/Window.h"

using namespace sl::frontend;

namespace {

struct DemoOptions {
    std::string assets = SIEGELINE_ASSETS_DIR;
    std::string screenshot;
    int frames = 0;  // 0: run until the window is closed
};

// Reads the arguments left to right and stops at the first bad one, with the reason in error.
// Options read before that point are already stored, so the caller must not use them after false.
// When an option is repeated, the last value wins.
bool parseArguments(int argc, char** argv, DemoOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Advances the loop's own index, so the value taken here is not looked at again as an
        // option name.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--screenshot") {
            if (!value(options.screenshot)) {
                return false;
            }
        } else if (arg == "--assets") {
            if (!value(options.assets)) {
                return false;
            }
        } else if (arg == "--frames") {
            if (!value(text)) {
                return false;
            }
            char* end = nullptr;
            const long n = std::strtol(text.c_str(), &end, 10);
            // Three kinds of bad input end here: text with no digits (end has not moved), trailing
            // characters such as "10x" (*end is 'x'), and numbers out of range. strtol clamps on
            // overflow, so a huge number also fails the upper limit, and whatever passes fits an
            // int.
            if (end == text.c_str() || *end != '\0' || n < 1 || n > 1000000) {
                error = "--frames needs a whole number from 1 to 1000000, not '" + text + "'";
                return false;
            }
            options.frames = static_cast<int>(n);
        } else {
            error =
                "unknown option '" + arg + "' (use --screenshot FILE, --frames N, --assets DIR)";
            return false;
        }
    }
    // A frame count of 0 means no limit, and the picture is only saved when the limit is reached.
    // A screenshot request without --frames therefore gets a limit of its own.
    if (!options.screenshot.empty() && options.frames == 0) {
        options.frames = 10;
    }
    return true;
}

// The product is translate * rotate * scale, so a vertex is first scaled along the mesh's own
// axes, then turned about the y axis, then moved. Changing the order would stretch turned shapes
// askew and scale their positions too.
glm::mat4 place(const glm::vec3& position, const glm::vec3& size, float yawDegrees = 0.0f) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
    m = glm::rotate(m, glm::radians(yawDegrees), glm::vec3(0, 1, 0));
    return glm::scale(m, size);
}

// Adds 11 instances centred on x and z = 4: the keep, a cylinder and a cone at each of its four
// corners, a pole and a flag. The corners lie at x - 3 and x + 3, with z at 0 and 8, which matches
// the keep's 6 by 8 footprint. Only the cones and the flag take the side's colour.
void addCastle(std::vector<MeshInstance>& out, float x, const glm::vec4& colour) {
    const glm::vec4 stone(0.62f, 0.6f, 0.56f, 1.0f);
    out.push_back({MeshKind::Cube, place({x, 3.0f, 4.0f}, {6.0f, 6.0f, 8.0f}), stone});
    for (const float dz : {-4.0f, 4.0f}) {
        for (const float dx : {-3.0f, 3.0f}) {
            out.push_back(
                {MeshKind::Cylinder, place({x + dx, 4.0f, 4.0f + dz}, {2.2f, 4.0f, 2.2f}), stone});
            out.push_back(
                {MeshKind::Cone, place({x + dx, 8.0f, 4.0f + dz}, {2.8f, 2.5f, 2.8f}), colour});
        }
    }
    out.push_back({MeshKind::Cube, place({x, 9.0f, 4.0f}, {0.15f, 3.0f, 0.15f}), stone});
    out.push_back({MeshKind::Cube, place({x + 0.7f, 10.0f, 4.0f}, {1.4f, 0.9f, 0.05f}), colour});
}

// Adds 96 soldiers of three instances each, in 8 rows along z and 12 columns along x. Columns run
// from x0 towards direction, which must be 1 or -1 to keep the spacing. From -19 the last column
// stands at -19 + 11 * 1.3 = -4.7, and the other army mirrors it at 4.7, so 9.4 units stay free
// between them.
void addArmy(std::vector<MeshInstance>& out, float x0, float direction, const glm::vec4& colour,
             float time) {
    const glm::vec4 skin(0.93f, 0.78f, 0.64f, 1.0f);
    const glm::vec4 steel(0.8f, 0.82f, 0.86f, 1.0f);
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 12; ++col) {
            const float x = x0 + direction * static_cast<float>(col) * 1.3f;
            const float z = -2.0f + static_cast<float>(row) * 1.6f;
            // Each soldier is one radian ahead of the one before, so the ranks do not bounce in
            // unison. The same offset goes into body, head and blade to keep the three parts
            // together.
            const float bob = 0.08f * std::sin(time * 6.0f + static_cast<float>(row * 12 + col));
            // A turn of 90 degrees about y carries the mesh's +z axis to +x, and -90 carries it to
            // -x, so both armies face the middle.
            const float yaw = direction > 0.0f ? 90.0f : -90.0f;
            out.push_back(
                {MeshKind::Capsule, place({x, 0.8f + bob, z}, {0.7f, 0.5f, 0.7f}, yaw), colour});
            out.push_back({MeshKind::Sphere, place({x, 1.65f + bob, z}, glm::vec3(0.5f)), skin});
            out.push_back(
                {MeshKind::Cube,
                 place({x + direction * 0.45f, 1.0f + bob, z + 0.3f}, {0.08f, 0.9f, 0.08f}),
                 steel});
        }
    }
}

// A small shield emblem drawn in code, to show textured images.
RgbaImage shieldImage() {
    // Starts with no pixels; the loops append four bytes a pixel, row by row from y = 0, and end
    // with 64 * 64 * 4 = 16384 bytes. The loop limits must stay equal to the size given here.
    RgbaImage image{64, 64, {}};
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The middle lies between columns 31 and 32, so u runs evenly from about -0.98 to 0.98
            // and the emblem is symmetrical.
            const float u = (static_cast<float>(x) - 31.5f) / 32.0f;
            const float v = static_cast<float>(y) / 64.0f;
            // The upper half has straight sides; below v = 0.5 they curve in towards a point. At v
            // = 0.75 the half width is 0.9 * sqrt(0.5), about 0.64. At v = 0.5 both formulas give
            // 0.9, so the outline has no step.
            const float halfWidth =
                v < 0.5f ? 0.9f : 0.9f * std::sqrt(std::max(0.0f, 1.0f - (v - 0.5f) * 2.0f));
            const bool inside = std::abs(u) < halfWidth;
            const bool rim = inside && std::abs(u) > halfWidth - 0.14f;
            const bool cross = std::abs(u) < 0.12f || std::abs(v - 0.4f) < 0.06f;
            std::uint8_t r = 40, g = 80, b = 200, a = inside ? 255 : 0;
            if (rim || (inside && cross)) {
                r = 240;
                g = 200;
                b = 70;
            }
            image.pixels.insert(image.pixels.end(), {r, g, b, a});
        }
    }
    return image;
}

// Keeps nothing between calls: the whole frame is rebuilt from the arguments, so motion depends on
// time alone. Instances are in world units, while the UI is laid out in window units from the
// viewport's window size.
RenderFrame buildScene(float time, const Viewport& viewport, const RenderStats& stats, float fps,
                       TextureId shield) {
    RenderFrame frame;
    Camera& camera = frame.camera;
    camera.position = {4.0f * std::sin(time * 0.3f), 15.0f, -30.0f};
    // Needs the position set just above. The camera sways 4 units to either side, and recomputing
    // the rotation each frame keeps it aimed at (0, 0, 6).
    camera.rotation = CameraMath::lookRotation(glm::vec3(0.0f, 0.0f, 6.0f) - camera.position);
    camera.verticalFovDegrees = 52.0f;
    // The fog below uses the same colour, so distant shapes fade into the background. Change both
    // together.
    camera.clearColour = {0.55f, 0.72f, 0.9f, 1.0f};

    frame.lighting.direction = {0.4f, -1.0f, 0.6f};
    frame.lighting.intensity = 1.0f;
    frame.lighting.ambientColour = {0.38f, 0.4f, 0.45f};
    frame.fog = {true, FogMode::Linear, {0.55f, 0.72f, 0.9f}, 30.0f, 110.0f, 0.01f};

    auto& out = frame.instances;
    out.push_back(
        {MeshKind::Plane, place({0, 0, 10}, {12.0f, 1.0f, 8.0f}), {0.36f, 0.6f, 0.28f, 1.0f}});
    addCastle(out, -26.0f, {0.2f, 0.35f, 0.85f, 1.0f});
    addCastle(out, 26.0f, {0.85f, 0.2f, 0.18f, 1.0f});
    addArmy(out, -19.0f, 1.0f, {0.2f, 0.4f, 0.9f, 1.0f}, time);
    addArmy(out, 19.0f, -1.0f, {0.9f, 0.25f, 0.2f, 1.0f}, time);
    // Trees stand from x = -40 to 40.5. The sine of the index spreads their depth between 19 and
    // 25 without random numbers, so they keep their places from frame to frame.
    for (int i = 0; i < 24; ++i) {
        const float x = -40.0f + static_cast<float>(i) * 3.5f;
        const float z = 22.0f + 3.0f * std::sin(static_cast<float>(i) * 1.7f);
        out.push_back({MeshKind::Cylinder,
                       place({x, 0.8f, z}, {0.4f, 0.8f, 0.4f}),
                       {0.45f, 0.3f, 0.18f, 1.0f}});
        out.push_back(
            {MeshKind::Cone, place({x, 1.4f, z}, {2.2f, 3.4f, 2.2f}), {0.15f, 0.42f, 0.2f, 1.0f}});
    }
    // An energy ball with a glow and a spray of sparks, the way effects will be drawn.
    const glm::vec3 ball(2.0f * std::sin(time), 3.0f, 3.0f);
    out.push_back({MeshKind::Sphere, place(ball, glm::vec3(0.6f)), {0.5f, 0.9f, 1.0f, 1.0f}, 1.0f});
    out.push_back(
        {MeshKind::Particle, place(ball, glm::vec3(2.6f)), {0.4f, 0.8f, 1.0f, 0.6f}, 1.0f});
    for (int i = 0; i < 40; ++i) {
        // Successive sparks are about 137.5 degrees apart, which scatters them around the ball,
        // and the time term turns the whole spray once in about 3.1 seconds. The radius below
        // cycles through 13 steps from 0.6 to 1.2.
        const float a = static_cast<float>(i) * 2.39996f + time * 2.0f;
        const float r = 0.6f + 0.05f * static_cast<float>(i % 13);
        out.push_back(
            {MeshKind::Particle,
             place(ball + glm::vec3(r * std::cos(a), 0.5f * std::sin(a * 1.3f), r * std::sin(a)),
                   glm::vec3(0.25f)),
             {1.0f, 0.95f, 0.5f, 0.8f},
             1.0f});
    }

    auto& ui = frame.ui;
    const float w = viewport.windowWidth;
    const float h = viewport.windowHeight;
    ui.push_back(UiCommand::makeFilled({0, 0, w, 64}, {0.08f, 0.1f, 0.16f, 0.78f}));
    UiText title;
    title.rect = {20, 0, 500, 64};
    title.text = "Siegeline";
    title.fontSize = 30;
    title.bold = true;
    title.vertical = VerticalAlign::Middle;
    title.colour = {1.0f, 0.86f, 0.4f, 1.0f};
    title.outline = 1.5f;
    ui.push_back(UiCommand::makeText(title));

    // Copying the title carries over its bold face, colour and vertical alignment; only the fields
    // set below differ. A later change to the title's style therefore shows here too.
    UiText gold = title;
    gold.rect = {w - 420, 0, 180, 64};
    gold.text = "Gold: 1146";
    gold.fontSize = 22;
    gold.outline = 0.0f;
    gold.horizontal = HorizontalAlign::Right;
    ui.push_back(UiCommand::makeText(gold));

    // The same rectangle is added twice: whole and dark as the track, then gold and partly filled.
    // The fill swings between 0.05 and 0.95, so it never quite empties or completes.
    UiImage bar;
    bar.rect = {w - 220, 22, 190, 20};
    bar.tint = {0.2f, 0.2f, 0.2f, 1.0f};
    ui.push_back(UiCommand::makeImage(bar));
    bar.tint = {1.0f, 0.78f, 0.2f, 1.0f};
    bar.fillAmount = 0.5f + 0.45f * std::sin(time * 0.7f);
    ui.push_back(UiCommand::makeImage(bar));

    UiImage emblem;
    emblem.rect = {190, 8, 48, 48};
    emblem.texture = shield;
    ui.push_back(UiCommand::makeImage(emblem));
    UiImage health;
    health.rect = {250, 24, 120, 16};
    health.tint = {0.9f, 0.2f, 0.2f, 1.0f};
    health.fillAmount = 0.7f;
    health.fillOrigin = FillOrigin::Right;
    ui.push_back(UiCommand::makeImage(health));

    const char* buttons[] = {"Defend", "Attack", "Play"};
    for (int i = 0; i < 3; ++i) {
        // Buttons are 124 wide and start 140 apart, at x = 20, 160 and 300, which leaves gaps of
        // 16. They hang from the bottom edge, so they follow a change of window height.
        const UiRect r{20.0f + static_cast<float>(i) * 140.0f, h - 70.0f, 124.0f, 48.0f};
        ui.push_back(UiCommand::makeFilled(
            r, i == 1 ? glm::vec4(0.8f, 0.3f, 0.2f, 0.95f) : glm::vec4(0.2f, 0.35f, 0.7f, 0.95f)));
        UiText label;
        label.rect = r;
        label.text = buttons[i];
        label.fontSize = 20;
        label.bold = true;
        label.horizontal = HorizontalAlign::Centre;
        label.vertical = VerticalAlign::Middle;
        ui.push_back(UiCommand::makeText(label));
    }

    const UiRect note{w - 340, h - 170, 320, 150};
    ui.push_back(UiCommand::makeFilled(note, {0.0f, 0.0f, 0.0f, 0.55f}));
    UiText info;
    info.rect = {note.x + 12, note.y + 10, note.width - 24, note.height - 20};
    info.fontSize = 15;
    info.wrap = true;
    char line[256];
    // snprintf cuts the text to fit the buffer and still ends it with a null, so large counts
    // cannot overrun it.
    std::snprintf(line, sizeof line,
                  "%zu instances in %d draw calls, %zu UI quads, %.0f fps. Both armies wait for "
                  "the order to attack; press F11 for full screen.",
                  stats.instances, stats.drawCalls, stats.uiQuads, fps);
    info.text = line;
    ui.push_back(UiCommand::makeText(info));
    return frame;
}

}  // namespace

// Returns 2 for bad arguments, 1 when the window, the renderer or the screenshot fails, and 0
// otherwise. The renderer is set up after the window is open, and the shield texture after the
// renderer.
int main(int argc, char** argv) {
    DemoOptions options;
    std::string error;
    if (!parseArguments(argc, argv, options, error)) {
        std::fprintf(stderr, "frontend_demo: %s\n", error.c_str());
        return 2;
    }

    Window window;
    WindowOptions windowOptions;
    windowOptions.title = "Siegeline front end demo";
    if (!window.open(windowOptions, error)) {
        std::fprintf(stderr, "frontend_demo: %s\n", error.c_str());
        return 1;
    }
    Renderer renderer;
    if (!renderer.init(options.assets + "/fonts", error)) {
        std::fprintf(stderr, "frontend_demo: %s\n", error.c_str());
        return 1;
    }

    const TextureId shield = renderer.createTexture(shieldImage());

    AudioOutput audio;
    audio.open({options.assets + "/sounds"});
    // Sound is not required: the status is printed and the demo goes on whatever it says.
    std::printf("frontend_demo: %s\n", audio.status().c_str());
    audio.play("click");

    const Uint64 start = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    double lastTime = 0.0;
    float fps = 0.0f;
    int frame = 0;
    while (window.pollEvents([&](const SDL_Event& event) {
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
            window.requestQuit();
        } else if (event.type == SDL_MOUSEBUTTONDOWN) {
            // Maps the click's place in the window to a stereo position: x = 200 in a window 800
            // wide gives 0.25, then -0.5. The lower limit of 1 avoids dividing by a zero width.
            const float pan = event.button.x / std::max(1.0f, static_cast<float>(window.width()));
            audio.play("sword_1", {1.0f, 1.0f, pan * 2.0f - 1.0f});
        }
    })) {
        ++frame;
        const double now = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
        // Two equal clock readings would divide by zero, so such a frame leaves the rate alone.
        // The rate is a running average that starts at 0: at a steady 60 it reads 6, then 11.4,
        // and takes some dozens of frames to come close.
        if (now > lastTime) {
            fps = 0.9f * fps + 0.1f * static_cast<float>(1.0 / (now - lastTime));
        }
        lastTime = now;
        // Screenshots use a fixed clock so that the picture is the same on every machine.
        const float time =
            options.frames > 0 ? static_cast<float>(frame) / 60.0f : static_cast<float>(now);
        // Read afresh each frame, and used for layout, drawing and saving alike, so the three
        // agree on the size.
        const Viewport viewport = window.viewport();
        // The scene is built before render is entered, so the counts in its panel are those of the
        // previous frame.
        renderer.render(buildScene(time, viewport, renderer.stats(), fps, shield), viewport);
        // The counter was raised at the top of the loop, so N frames are rendered exactly. The
        // last one is saved before any present call and is not presented itself. Without a
        // screenshot name the limit simply ends the run.
        if (options.frames > 0 && frame >= options.frames) {
            if (!options.screenshot.empty()) {
                if (!Screenshot::save(viewport.drawableWidth, viewport.drawableHeight,
                                      options.screenshot, error)) {
                    std::fprintf(stderr, "frontend_demo: %s\n", error.c_str());
                    return 1;
                }
                std::printf("frontend_demo: saved %s (%dx%d, %zu instances, %d draw calls)\n",
                            options.screenshot.c_str(), viewport.drawableWidth,
                            viewport.drawableHeight, renderer.stats().instances,
                            renderer.stats().drawCalls);
            }
            break;
        }
        window.present();
    }
    renderer.shutdown();
    audio.close();
    window.close();
    return 0;
}
