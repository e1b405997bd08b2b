#pragma once

#include <cstddef>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "frontend/RenderFrame.h"

namespace sl {
class Animator;
class GameObject;
class Light;
class Slider;
class World;
struct TypeInfo;
struct UiElement;
}  // namespace sl

namespace sl::frontend {

struct SceneStats {
    std::size_t meshes = 0;
    std::size_t healthBars = 0;
    std::size_t effects = 0;
    std::size_t particles = 0;
    std::size_t posed = 0;  // animated objects moved by their state
    bool fallbackCamera = false;
};

// Turns the world as it stands after a frame into the 3-D part of a RenderFrame: the main
// camera (or a fixed overview when there is none), the sun and ambient light, fog, every active
// MeshRenderer as an instance painted with its material, health bars (sliders outside any
// canvas) as bars facing the camera, playing particle effects as bursts, and images of
// world-space canvases as flat quads. Animated objects move by AnimationPose.
//
// The engine's shapes are unit sized and centred (a 1 x 1 x 1 box; Plane and Quad are 1 x 1);
// the renderer's are not all, so each kind is fitted on the way.
class SceneRenderer {
public:
    // Health bar size in world units at scale 1.
    static constexpr float kBarWidth = 1.2f;
    static constexpr float kBarHeight = 0.16f;

    void build(World& world, const std::vector<UiElement>& uiElements, RenderFrame& frame);
    const SceneStats& stats() const { return _stats; }

    // The renderer transform that makes one of its meshes stand for the engine's shape.
    static glm::mat4 fitting(int engineMeshKind);

private:
    struct Kinds {
        const TypeInfo* mesh = nullptr;
        const TypeInfo* animator = nullptr;
        const TypeInfo* particles = nullptr;
        const TypeInfo* slider = nullptr;
        const TypeInfo* light = nullptr;
        const TypeInfo* canvas = nullptr;
        const TypeInfo* rect = nullptr;
    };

    void setCamera(World& world, RenderFrame& frame);
    void setLighting(World& world, RenderFrame& frame);
    void visit(GameObject& object, const glm::mat4& parentPosed, const glm::mat4& parentPlain,
               std::vector<MeshInstance>& out);
    void addHealthBar(const Slider& slider, const glm::mat4& at, std::vector<MeshInstance>& out);
    void addWorldCanvases(const std::vector<UiElement>& elements, std::vector<MeshInstance>& out);
    unsigned kindOf(const TypeInfo* type) const;

    Kinds _kinds;
    SceneStats _stats;
    glm::vec3 _cameraRight{1.0f, 0.0f, 0.0f};
    glm::vec3 _cameraForward{0.0f, 0.0f, 1.0f};
    const Light* _sun = nullptr;
};

}  // namespace sl::frontend
