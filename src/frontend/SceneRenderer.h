#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/ObjectId.h"
#include "frontend/RenderFrame.h"
#include "frontend/UnitMeshLibrary.h"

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
    std::size_t units = 0;  // animated objects handed over as one merged mesh each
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
//
// How animated objects go out: part by part as instances (Parts), or each as one instance of a
// merged mesh of its opaque parts (Units), which the renderer can then draw coarsely or as an
// impostor by its size on the screen.
enum class DrawPath { Parts, Units };

class SceneRenderer {
public:
    // Health bar size in world units at scale 1.
    static constexpr float kBarWidth = 1.2f;
    static constexpr float kBarHeight = 0.16f;

    void build(World& world, const std::vector<UiElement>& uiElements, RenderFrame& frame);
    const SceneStats& stats() const { return _stats; }

    void setDrawPath(DrawPath path) { _path = path; }
    DrawPath drawPath() const { return _path; }
    const UnitMeshLibrary& unitMeshes() const { return *_library; }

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
    // The opaque parts of the animated object being gathered, in its own frame.
    struct Group {
        std::vector<UnitPart> parts;
    };

    // A unit whose parts the library does not know yet, at `unit` in its walk's units.
    struct Fresh {
        std::size_t unit = 0;
        std::uint64_t signature = 0;
        std::vector<UnitPart> parts;
    };
    // The parts a unit had in the last frame, by its object's slot.
    struct Seen {
        std::uint32_t slot = 0;
        std::uint64_t stamp = 0;  // 0: no object
        std::uint64_t signature = 0;
    };
    // What one walk over a run of the world's objects found.
    struct Walk {
        std::vector<MeshInstance> instances;
        std::vector<UnitInstance> units;
        std::deque<Group> groups;  // one per depth of nesting (growing keeps the others in place)
        std::vector<Fresh> fresh;
        std::vector<Seen> seen;
        SceneStats stats;
        const Light* sun = nullptr;
        void clear();
    };

    void visit(GameObject& object, const glm::mat4& parentPosed, const glm::mat4& parentPlain,
               Group* group, const glm::mat4& parentInGroup, std::size_t depth, Walk& walk);
    void finishGroup(Group& group, ObjectId id, const glm::mat4& posed, Walk& walk) const;
    void gather(Walk& walk, RenderFrame& frame);
    void addHealthBar(const Slider& slider, const glm::mat4& at, Walk& walk) const;
    void addWorldCanvases(const std::vector<UiElement>& elements, std::vector<MeshInstance>& out);
    unsigned kindOf(const TypeInfo* type) const;

    Kinds _kinds;
    SceneStats _stats;
    DrawPath _path = DrawPath::Parts;
    std::shared_ptr<UnitMeshLibrary> _library = std::make_shared<UnitMeshLibrary>();
    std::deque<Walk> _walks;  // one per run of objects walked apart
    std::vector<Seen> _seen;
    glm::vec3 _cameraRight{1.0f, 0.0f, 0.0f};
    glm::vec3 _cameraForward{0.0f, 0.0f, 1.0f};
    const Light* _sun = nullptr;
};

}  // namespace sl::frontend
