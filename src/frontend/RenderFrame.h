#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace sl::frontend {

// Everything the renderer needs to draw one frame, as plain values. The scene fills one of these
// each frame; the renderer keeps nothing of it afterwards.
//
// World coordinates follow the engine: y up, +z forward, +x right, left-handed.

enum class MeshKind : std::uint8_t {
    Cube,      // unit cube centred on the origin (-0.5..0.5)
    Sphere,    // diameter 1
    Cylinder,  // diameter 1, height 2 (-1..1 on y)
    Cone,      // base diameter 1 at y = 0, apex at y = 1
    Capsule,   // diameter 1, height 2 including the caps
    Plane,     // 10 x 10 on the xz plane facing +y
    Quad,      // 1 x 1 camera-facing billboard; the model matrix gives its centre and size
    Particle,  // like Quad but a soft round spot, always blended: sparks, smoke, glows
};

inline constexpr int kMeshKindCount = 8;

struct Camera {
    glm::vec3 position{0.0f, 1.0f, -10.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // identity looks along +z
    float verticalFovDegrees = 60.0f;
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    glm::vec4 clearColour{0.19f, 0.3f, 0.47f, 1.0f};
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in world units
};

struct Lighting {
    glm::vec3 direction{0.3f, -1.0f, 0.5f};  // the way the light travels
    glm::vec3 colour{1.0f, 0.96f, 0.84f};
    float intensity = 1.0f;
    glm::vec3 ambientColour{0.21f, 0.23f, 0.26f};
    float ambientIntensity = 1.0f;
};

// The sun's shadow map: how far from the camera it reaches, split into how many cascades, and
// whether each cascade's box is fitted tightly to its slice of the view (close fit, sharper but
// shimmering as the view moves) or is a sphere snapped to whole texels (stable fit).
struct Shadows {
    bool enabled = false;
    float distance = 0.0f;  // metres from the camera; 0 or less: none
    int cascades = 1;       // 1, 2 or 4; anything else is brought to the nearest of these
    bool stableFit = true;
};

enum class FogMode : std::uint8_t { Linear, Exponential, ExponentialSquared };

struct Fog {
    bool enabled = false;
    FogMode mode = FogMode::Linear;
    glm::vec3 colour{0.5f, 0.5f, 0.5f};
    float start = 100.0f;   // linear mode
    float end = 300.0f;     // linear mode
    float density = 0.01f;  // exponential modes
};

struct MeshInstance {
    MeshKind kind = MeshKind::Cube;
    glm::mat4 model{1.0f};
    glm::vec4 colour{1.0f};  // alpha below 1 draws blended after the opaque ones
    float emission = 0.0f;   // 0 fully lit, 1 shows the colour unshaded (flashes, particles)
};

class UnitMeshLibrary;

// A whole animated object as one merged mesh of the frame's library, placed by its posed
// matrix; the renderer picks how finely to draw it from its size on the screen.
struct UnitInstance {
    int mesh = 0;
    glm::mat4 model{1.0f};
};

// 2-D commands are in window coordinates (logical pixels, origin top left, y down); the renderer
// scales them by the window's pixel ratio. They are drawn in list order over the 3-D scene.

using TextureId = std::uint32_t;  // from Renderer::createTexture; 0 is "no texture" (plain colour)

struct UiRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

enum class FillOrigin : std::uint8_t { Left, Right };

struct UiFilledRect {
    UiRect rect;
    glm::vec4 colour{1.0f};
};

struct UiImage {
    UiRect rect;
    TextureId texture = 0;
    glm::vec4 tint{1.0f};
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};  // u0, v0, u1, v1 of the texture to show
    float fillAmount = 1.0f;               // horizontal fill, 0..1, for bars
    FillOrigin fillOrigin = FillOrigin::Left;
};

enum class HorizontalAlign : std::uint8_t { Left, Centre, Right };
enum class VerticalAlign : std::uint8_t { Top, Middle, Bottom };

struct UiText {
    UiRect rect;  // the text is aligned inside this box; it may overflow it
    std::string text;
    float fontSize = 16.0f;  // logical pixels
    bool bold = false;
    glm::vec4 colour{1.0f};
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Top;
    bool wrap = false;     // break lines at the box width
    float outline = 0.0f;  // outline width in logical pixels, 0 for none
    glm::vec4 outlineColour{0.0f, 0.0f, 0.0f, 1.0f};
};

enum class UiCommandKind : std::uint8_t { FilledRect, Image, Text };

// One 2-D command; only the member matching `kind` is read. A struct rather than a variant keeps
// it easy to build from the engine's widget tree without visitors.
struct UiCommand {
    UiCommandKind kind = UiCommandKind::FilledRect;
    UiFilledRect filled;
    UiImage image;
    UiText text;

    static UiCommand makeFilled(const UiRect& rect, const glm::vec4& colour);
    static UiCommand makeImage(const UiImage& image);
    static UiCommand makeText(const UiText& text);
};

// Where a frame goes: the GL drawable in device pixels and the window in logical pixels, which
// differ on high-DPI screens. The 2-D commands are laid out in the logical size.
struct Viewport {
    int drawableWidth = 0;
    int drawableHeight = 0;
    float windowWidth = 0.0f;
    float windowHeight = 0.0f;

    float pixelRatio() const {
        return windowWidth > 0.0f ? static_cast<float>(drawableWidth) / windowWidth : 1.0f;
    }
};

struct RenderFrame {
    Camera camera;
    Lighting lighting;
    Shadows shadows;
    Fog fog;
    std::vector<MeshInstance> instances;
    std::vector<UnitInstance> units;                    // empty when drawn part by part
    std::shared_ptr<const UnitMeshLibrary> unitMeshes;  // the meshes `units` name
    std::vector<UiCommand> ui;
};

inline UiCommand UiCommand::makeFilled(const UiRect& rect, const glm::vec4& colour) {
    UiCommand c;
    c.kind = UiCommandKind::FilledRect;
    c.filled = {rect, colour};
    return c;
}

inline UiCommand UiCommand::makeImage(const UiImage& image) {
    UiCommand c;
    c.kind = UiCommandKind::Image;
    c.image = image;
    return c;
}

inline UiCommand UiCommand::makeText(const UiText& text) {
    UiCommand c;
    c.kind = UiCommandKind::Text;
    c.text = text;
    return c;
}

}  // namespace sl::frontend
