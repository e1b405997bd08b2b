/*
 * Rebuilds the 3-D content of a frame from the world's object tree. The build first resolves the
 * component types and the camera, since health bars are placed along the camera's axes. It then
 * walks the root objects, recursing into their children and writing what it finds to a separate
 * Walk; on the Units path several walks may run at once, so they must only read the members they
 * share. The walks are merged one after another, which adds new unit meshes to the library and
 * picks the sun. Lighting comes last because it needs that sun.
 */
#include "frontend/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Light.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/RectTransform.h"
#include "engine/RenderSettingsSystem.h"
#include "engine/Slider.h"
#include "engine/UiElement.h"
#include "engine/WorkerPool.h"
#include "engine/World.h"
#include "frontend/AnimationPose.h"
#include "frontend/CameraMath.h"
#include "frontend/ParticleBurst.h"

namespace sl::frontend {
namespace {

// One bit per component kind, so that visit() can collect an object's kinds in a single mask: a
// mesh with an animator gives 1 | 2 = 3. Zero is left for components that are of no interest here.
constexpr unsigned kMesh = 1;
constexpr unsigned kAnimator = 2;
constexpr unsigned kParticles = 4;
constexpr unsigned kSlider = 8;
constexpr unsigned kLight = 16;
constexpr unsigned kCanvas = 32;
constexpr unsigned kRect = 64;

glm::vec3 rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

// An engine Quad becomes the renderer's Plane, not its Quad, and fitting() then stands it upright.
// The renderer's Quad is what addHealthBar() uses for its bars.
MeshKind rendererKind(sl::MeshKind kind) {
    switch (kind) {
        case sl::MeshKind::Cube:
            return MeshKind::Cube;
        case sl::MeshKind::Sphere:
            return MeshKind::Sphere;
        case sl::MeshKind::Cylinder:
            return MeshKind::Cylinder;
        case sl::MeshKind::Capsule:
            return MeshKind::Capsule;
        case sl::MeshKind::Cone:
            return MeshKind::Cone;
        case sl::MeshKind::Plane:
        case sl::MeshKind::Quad:
            return MeshKind::Plane;
    }
    // Reached only by a value outside the enum, which is then drawn as a cube.
    return MeshKind::Cube;
}

FogMode rendererFog(sl::FogMode mode) {
    switch (mode) {
        case sl::FogMode::Linear:
            return FogMode::Linear;
        case sl::FogMode::Exponential:
            return FogMode::Exponential;
        case sl::FogMode::ExponentialSquared:
            return FogMode::ExponentialSquared;
    }
    return FogMode::Linear;
}

// A phase per object so that neighbours who started together do not move in lock step.
float phaseOf(const GameObject& object) {
    // The multiplication wraps at 32 bits and its top byte is kept, so the result lies in [0, 1)
    // and adjacent slots land far apart: slot 1 gives 158 / 256, about 0.62, and slot 2 gives 60 /
    // 256, about 0.23. The same slot gives the same phase in every frame.
    return static_cast<float>((object.id().slot * 2654435761u) >> 24) / 256.0f;
}

}  // namespace

// Meant to be the rightmost factor of a model matrix, so that the mesh is brought to the engine's
// unit shape before the object's own size and offset apply. A cylinder 2 high becomes 1 high here,
// and a size of 3 then makes it 3 high.
glm::mat4 SceneRenderer::fitting(int engineMeshKind) {
    const glm::mat4 identity(1.0f);
    switch (static_cast<sl::MeshKind>(engineMeshKind)) {
        case sl::MeshKind::Cube:
        case sl::MeshKind::Sphere:
            return identity;
        case sl::MeshKind::Cylinder:
        case sl::MeshKind::Capsule:
            return glm::scale(identity, {1.0f, 0.5f, 1.0f});  // ours are 2 high
        case sl::MeshKind::Cone:
            return glm::translate(identity, {0.0f, -0.5f, 0.0f});  // ours stand on their base
        case sl::MeshKind::Plane:
            return glm::scale(identity, {0.1f, 1.0f, 0.1f});  // ours is 10 x 10
        case sl::MeshKind::Quad:
            // Upright in x-y, seen from -z, as a quad faces the default camera.
            return glm::rotate(identity, glm::radians(-90.0f), {1.0f, 0.0f, 0.0f}) *
                   glm::scale(identity, {0.1f, 1.0f, 0.1f});
    }
    return identity;
}

// Climbs the chain of base types and returns the first match, so a type derived from a known
// component counts as that component. A null type, or a chain without a match, gives 0.
unsigned SceneRenderer::kindOf(const TypeInfo* type) const {
    for (; type; type = type->base) {
        if (type == _kinds.mesh)
            return kMesh;
        if (type == _kinds.animator)
            return kAnimator;
        if (type == _kinds.particles)
            return kParticles;
        if (type == _kinds.slider)
            return kSlider;
        if (type == _kinds.light)
            return kLight;
        if (type == _kinds.canvas)
            return kCanvas;
        if (type == _kinds.rect)
            return kRect;
    }
    return 0;
}

void SceneRenderer::build(World& world, const std::vector<UiElement>& uiElements,
                          RenderFrame& frame) {
    const TypeRegistry& types = world.types();
    // Must be set before any object is visited, as kindOf() compares against these pointers.
    _kinds = {types.of<MeshRenderer>(), types.of<Animator>(), types.of<ParticleSystem>(),
              types.of<Slider>(),       types.of<Light>(),    types.of<Canvas>(),
              types.of<RectTransform>()};
    _stats = {};
    // Cleared so that no light from an earlier build is kept; gather() sets it only while it is
    // null.
    _sun = nullptr;
    frame.instances.clear();
    frame.units.clear();
    // Comes before the walk because addHealthBar() reads the camera's right and forward
    // directions.
    setCamera(world, frame);

    // Runs of the object list walked apart, on the world's workers when there are many units;
    // put back together in list order, the frame is the one a single walk makes.
    const std::vector<GameObject*>& objects = world.objects();
    // Starts only at active objects without a parent; visit() reaches the rest through their
    // parents. A whole tree therefore belongs to the range that holds its root, and no two ranges
    // draw the same object.
    auto walkRange = [this, &objects](std::size_t begin, std::size_t end, std::size_t range) {
        Walk& walk = _walks[range];
        const glm::mat4 identity(1.0f);
        for (std::size_t i = begin; i < end; ++i) {
            GameObject* object = objects[i];
            if (object->transform().parent() == nullptr && !object->destroyed() &&
                object->activeInHierarchy()) {
                visit(*object, identity, identity, nullptr, identity, 0, walk);
            }
        }
    };
    WorkerPool* pool = _path == DrawPath::Units ? &world.system<WorkerPool>() : nullptr;
    // At least one range even for an empty world, so that there is a walk to clear and to gather.
    const std::size_t ranges = pool ? std::max<std::size_t>(pool->rangesFor(objects.size()), 1) : 1;
    // Grows but does not shrink, so the walks' buffers can be reused by later frames. Only the
    // first `ranges` entries belong to this frame.
    if (_walks.size() < ranges) {
        _walks.resize(ranges);
    }
    for (std::size_t r = 0; r < ranges; ++r) {
        _walks[r].clear();
    }
    if (pool) {
        pool->forRanges(objects.size(), walkRange);
    } else {
        walkRange(0, objects.size(), 0);
    }
    // Ascending order matters: it keeps the instances in object order and lets the first
    // directional light in the list become the sun.
    for (std::size_t r = 0; r < ranges; ++r) {
        gather(_walks[r], frame);
    }
    // Assigned after gathering, since gather() may have replaced the library with a copy, and the
    // mesh ids in frame.units refer to the latest one.
    frame.unitMeshes = _library;
    addWorldCanvases(uiElements, frame.instances);
    setLighting(world, frame);
}

void SceneRenderer::setCamera(World& world, RenderFrame& frame) {
    Camera& out = frame.camera;
    const RenderSettings& settings = world.system<RenderSettingsSystem>().settings();
    if (const sl::Camera* camera = sl::Camera::main(world)) {
        const Transform& t = camera->transform();
        out.position = t.position();
        out.rotation = t.rotation();
        out.verticalFovDegrees = camera->fieldOfView;
        out.nearPlane = camera->nearClipPlane;
        out.farPlane = camera->farClipPlane;
        out.orthographic = camera->orthographic;
        out.orthographicSize = camera->orthographicSize;
        // A sky material shows the sky colour; otherwise the camera's own background.
        out.clearColour =
            settings.skyboxMaterial.empty() ? camera->backgroundColor : settings.skyColor;
    } else {
        // Nothing to look through: a view over the middle of the field, so a scene still shows.
        out = Camera{};
        out.position = {0.0f, 30.0f, -45.0f};
        // Looks from the fallback position towards the origin, since the direction to it is the
        // negated position.
        out.rotation = CameraMath::lookRotation(-out.position);
        out.clearColour = settings.skyColor;
        _stats.fallbackCamera = true;
    }
    out.clearColour.a = 1.0f;
    // Kept for addHealthBar(), which shifts the coloured bar along these directions.
    _cameraRight = CameraMath::right(out);
    _cameraForward = CameraMath::forward(out);
}

void SceneRenderer::setLighting(World& world, RenderFrame& frame) {
    const RenderSettings& settings = world.system<RenderSettingsSystem>().settings();
    Lighting& light = frame.lighting;
    light.ambientColour = rgb(settings.ambientLight);
    light.ambientIntensity = settings.ambientIntensity;
    // The direction and colour are left as they were in the frame when there is no sun; zero
    // intensity makes them irrelevant.
    if (_sun) {
        light.direction = _sun->transform().forward();
        light.colour = rgb(_sun->color);
        light.intensity = _sun->intensity;
    } else {
        light.intensity = 0.0f;  // ambient light only, as without a sun
    }
    const QualitySettings& quality = world.system<RenderSettingsSystem>().quality();
    Shadows& shadows = frame.shadows;
    // Shadows need both a sun to cast them and a positive distance to cover, so a shadow distance
    // of 0 turns them off.
    shadows.enabled = _sun != nullptr && quality.shadowDistance > 0.0f;
    shadows.distance = quality.shadowDistance;
    shadows.cascades = quality.shadowCascades;
    shadows.stableFit = quality.shadowProjection == ShadowProjection::StableFit;
    Fog& fog = frame.fog;
    fog.enabled = settings.fog;
    fog.mode = rendererFog(settings.fogMode);
    fog.colour = rgb(settings.fogColor);
    fog.start = settings.fogStartDistance;
    fog.end = settings.fogEndDistance;
    fog.density = settings.fogDensity;
}

// Leaves out `groups`, whose vectors visit() clears one by one as it starts a group, so their
// storage carries over between frames.
void SceneRenderer::Walk::clear() {
    instances.clear();
    units.clear();
    fresh.clear();
    seen.clear();
    stats = {};
    sun = nullptr;
}

void SceneRenderer::gather(Walk& walk, RenderFrame& frame) {
    // Units new to the library are merged here, on one thread, in list order.
    for (Fresh& f : walk.fresh) {
        // Looked up again although the walk found nothing: an earlier entry may have added the
        // same parts in the meantime. Ten new units that look alike thus end up sharing one mesh.
        int id = _library->find(f.signature, f.parts);
        if (id < 0) {
            // Frames in flight keep the meshes they were built with.
            if (_library.use_count() > 1) {
                _library = std::make_shared<UnitMeshLibrary>(*_library);
            }
            id = _library->add(f.signature, f.parts);
        }
        // Fills in the id that finishGroup() left negative. If the library refused the mesh it
        // stays negative, and the unit is skipped when the units are copied below.
        walk.units[f.unit].mesh = id;
        if (id < 0) {
            // finishGroup() had already counted it as a merged unit.
            --walk.stats.units;
            for (const UnitPart& part : f.parts) {  // the library is full: part by part
                MeshInstance m;
                m.kind = part.kind;
                m.model = walk.units[f.unit].model * part.local;
                m.colour = part.colour;
                walk.instances.push_back(m);
            }
        }
    }
    // Must follow the loop above, which may still append to the walk's instances. Swapping avoids
    // a copy for the first walk that has any and hands the frame's old buffer back to the walk.
    if (frame.instances.empty()) {
        frame.instances.swap(walk.instances);
    } else {
        frame.instances.insert(frame.instances.end(), walk.instances.begin(), walk.instances.end());
    }
    for (const UnitInstance& unit : walk.units) {
        if (unit.mesh >= 0) {
            frame.units.push_back(unit);
        }
    }
    // Written only after all walks have ended, because finishGroup() reads this table from them.
    // It is indexed by object slot and grows to the highest slot seen.
    for (const Seen& s : walk.seen) {
        if (s.slot >= _seen.size()) {
            _seen.resize(s.slot + 1);
        }
        _seen[s.slot] = s;
    }
    if (!_sun) {
        _sun = walk.sun;
    }
    _stats.meshes += walk.stats.meshes;
    _stats.healthBars += walk.stats.healthBars;
    _stats.effects += walk.stats.effects;
    _stats.particles += walk.stats.particles;
    _stats.posed += walk.stats.posed;
    _stats.units += walk.stats.units;
}

// Carries three matrices down the tree. `posed` includes the animation poses and places meshes;
// `plain` leaves them out, so health bars and effects do not sway with the body; `inGroup` is
// relative to the nearest animated ancestor and places the parts of a merged mesh. `depth` counts
// the animated ancestors that opened a group, not the levels of the tree.
void SceneRenderer::visit(GameObject& object, const glm::mat4& parentPosed,
                          const glm::mat4& parentPlain, Group* group,
                          const glm::mat4& parentInGroup, std::size_t depth, Walk& walk) {
    std::vector<MeshInstance>& out = walk.instances;
    const Transform& t = object.transform();
    const glm::mat4 local = math::trs(t.localPosition(), t.localRotation(), t.localScale());
    const glm::mat4 plain = parentPlain * local;
    glm::mat4 posed = parentPosed * local;
    glm::mat4 inGroup = parentInGroup * local;

    unsigned present = 0;
    for (const auto& owned : object.components()) {
        const Component* c = owned.get();
        const unsigned kind = kindOf(c->type());
        // A rect or canvas counts even when disabled, as it marks the object as part of the
        // interface. The other kinds count only when enabled.
        if (kind == kRect || kind == kCanvas) {
            present |= kind;
        } else if (kind != 0 && c->enabled()) {
            present |= kind;
        }
    }
    // Returns before the children are visited, so the whole subtree under a canvas is left out.
    if (present & kCanvas) {
        return;  // widgets: the canvas pass draws them
    }
    bool groupRoot = false;
    if (present & kAnimator) {
        for (const auto& owned : object.components()) {
            if (kindOf(owned->type()) == kAnimator && owned->enabled()) {
                const auto* animator = static_cast<const Animator*>(owned.get());
                const auto motion = AnimationPose::motionFor(animator->currentState());
                if (motion != AnimationPose::Motion::None) {
                    // Multiplied on the right, so the pose acts in the object's own space and the
                    // children inherit it through `posed`.
                    posed = posed * AnimationPose::matrix(motion, animator->normalizedTime(),
                                                          phaseOf(object));
                    ++walk.stats.posed;
                }
                if (_path == DrawPath::Units) {
                    // Everything below moves with this pose, so it can go out as one mesh.
                    groupRoot = true;
                }
                // Only the first enabled animator of an object counts.
                break;
            }
        }
    }

    // An animated object below another one opens a group of its own, so its parts can move
    // separately from the outer mesh.
    if (groupRoot) {
        // Reused by depth: a group's vector is only cleared when the next object at this depth
        // starts, after this one has been finished.
        if (walk.groups.size() <= depth) {
            walk.groups.resize(depth + 1);
        }
        group = &walk.groups[depth];
        group->parts.clear();
        // Parts are measured from this object, without its position or pose, so the same mesh fits
        // wherever the unit stands and however it is posed. The pose comes back through the unit's
        // own matrix.
        inGroup = glm::mat4(1.0f);
        ++depth;
    }
    if (present & (kMesh | kParticles | kSlider | kLight)) {
        for (const auto& owned : object.components()) {
            const Component* c = owned.get();
            if (!c->enabled()) {
                continue;
            }
            switch (kindOf(c->type())) {
                case kMesh: {
                    const auto* mesh = static_cast<const MeshRenderer*>(c);
                    const Material& material = mesh->sharedMaterial();
                    ++walk.stats.meshes;
                    // Only opaque parts are merged. A material with alpha 0.5 goes out as an
                    // instance of its own even inside a group.
                    if (group != nullptr && material.color.a >= 0.999f) {
                        UnitPart part;
                        part.kind = rendererKind(mesh->mesh);
                        // Read from right to left: fit the mesh to the unit shape, scale it to its
                        // size, then move it by its offset. The offset is therefore not scaled by
                        // the size.
                        part.local = glm::scale(glm::translate(inGroup, mesh->offset), mesh->size) *
                                     fitting(static_cast<int>(mesh->mesh));
                        part.colour = material.color;
                        group->parts.push_back(part);
                        break;
                    }
                    MeshInstance m;
                    m.kind = rendererKind(mesh->mesh);
                    m.model = glm::scale(glm::translate(posed, mesh->offset), mesh->size) *
                              fitting(static_cast<int>(mesh->mesh));
                    m.colour = material.color;
                    out.push_back(m);
                    break;
                }
                case kParticles: {
                    const auto* effect = static_cast<const ParticleSystem*>(c);
                    if (!effect->isPlaying()) {
                        break;
                    }
                    ParticleEmitter e;
                    e.position = glm::vec3(plain[3]);
                    // The length of the x axis stands for the whole scale, so an object scaled (2,
                    // 1, 1) gets an effect of scale 2.
                    e.scale = glm::length(glm::vec3(plain[0]));
                    e.time = effect->time();
                    e.duration = effect->duration;
                    e.loop = effect->loop;
                    e.count = effect->count;
                    e.size = effect->size;
                    e.colour = effect->color;
                    // Mixes the play count into the seed, so it stays the same while one burst
                    // runs and changes when plays() does. A serial of 2 with 3 plays gives 65.
                    e.seed = static_cast<std::uint32_t>(effect->serial() * 31u + effect->plays());
                    const std::size_t before = out.size();
                    ParticleBurst::add(e, out);
                    // Counted by how much the list grew, since ParticleBurst::add() writes
                    // straight into it.
                    walk.stats.particles += out.size() - before;
                    ++walk.stats.effects;
                    break;
                }
                case kSlider:
                    if (!(present & kRect)) {
                        addHealthBar(*static_cast<const Slider*>(c), plain, walk);
                    }
                    break;
                case kLight: {
                    const auto* light = static_cast<const Light*>(c);
                    // The first enabled directional light of this walk wins; gather() then chooses
                    // between walks.
                    if (!walk.sun && light->lightType == LightType::Directional) {
                        walk.sun = light;
                    }
                    break;
                }
                default:
                    break;
            }
        }
    }
    for (Transform* child : t.children()) {
        GameObject& c = child->gameObject();
        // activeSelf() is enough here because the parents above were already found active. A
        // skipped child takes its subtree with it.
        if (c.activeSelf() && !c.destroyed()) {
            visit(c, posed, plain, group, inGroup, depth, walk);
        }
    }
    // Runs after the children, since they add their parts to this group.
    if (groupRoot) {
        finishGroup(*group, object.id(), posed, walk);
    }
}

// Turns the collected parts into one unit, or into loose instances while they keep changing. It
// leaves the shared members alone and records everything in the walk.
void SceneRenderer::finishGroup(Group& group, ObjectId id, const glm::mat4& posed,
                                Walk& walk) const {
    if (group.parts.empty()) {
        return;
    }
    // Only read here, as several walks may run at once; new meshes and what was seen wait for
    // gather().
    const std::uint64_t signature = UnitMeshLibrary::signature(group.parts);
    // Recorded whichever way the unit is drawn, so the next frame can tell whether its parts have
    // changed.
    walk.seen.push_back({id.slot, id.stamp(), signature});
    const int mesh = _library->find(signature, group.parts);
    if (mesh < 0) {
        // A unit whose parts moved since the last frame (a miner's filling bucket) would make a
        // new mesh every frame: it goes part by part until it holds still.
        const bool moving = id.slot < _seen.size() && _seen[id.slot].stamp == id.stamp() &&
                            _seen[id.slot].signature != signature;
        if (moving) {
            for (const UnitPart& part : group.parts) {
                MeshInstance m;
                m.kind = part.kind;
                m.model = posed * part.local;
                m.colour = part.colour;
                walk.instances.push_back(m);
            }
            return;
        }
        // The index is the place the unit takes in the push below, so this line must come first.
        // The parts are copied because the group's vector is reused by the next object at the same
        // depth.
        walk.fresh.push_back({walk.units.size(), signature, group.parts});
    }
    walk.units.push_back({mesh, posed});
    ++walk.stats.units;
}

void SceneRenderer::addHealthBar(const Slider& slider, const glm::mat4& at, Walk& walk) const {
    std::vector<MeshInstance>& out = walk.instances;
    const glm::vec3 centre(at[3]);
    // The lower bound keeps the bar from collapsing to nothing when the object is scaled to zero.
    const float scale = std::max(glm::length(glm::vec3(at[0])), 1e-3f);
    const float width = kBarWidth * scale;
    const float height = kBarHeight * scale;
    const float value = std::clamp(slider.normalizedValue(), 0.0f, 1.0f);
    const float border = 0.04f * scale;

    MeshInstance back;
    back.kind = MeshKind::Quad;
    // Holds only a place and a size; the object's rotation is dropped. At scale 1 the back
    // measures 1.28 by 0.24, a border of 0.04 on each side of the bar.
    back.model = glm::scale(glm::translate(glm::mat4(1.0f), centre),
                            {width + 2.0f * border, height + 2.0f * border, 1.0f});
    back.colour = {0.08f, 0.08f, 0.08f, 1.0f};
    back.emission = 1.0f;
    out.push_back(back);

    const Image* fill = slider.fillRect.get();
    // A slider without a fill image still gets a bar, in the default green. If the image exists
    // but is inactive, only the back is shown.
    if (value > 0.0f && (!fill || fill->isActiveAndEnabled())) {
        MeshInstance bar;
        bar.kind = MeshKind::Quad;
        // Filled from the left as the camera sees it, a hair in front of the back.
        const glm::vec3 at = centre - _cameraRight * (0.5f * width * (1.0f - value)) -
                             _cameraForward * (0.02f * scale);
        // At scale 1 and a value of 0.25 the bar is 0.3 wide and its centre moves 0.45 to the
        // left, so it runs from -0.6 to -0.3 and its left edge stays on that of the full bar.
        bar.model = glm::scale(glm::translate(glm::mat4(1.0f), at), {width * value, height, 1.0f});
        bar.colour = fill ? fill->color * fill->tint() : Color(0.2f, 0.9f, 0.3f, 1.0f);
        bar.colour.a = 1.0f;
        bar.emission = 1.0f;
        out.push_back(bar);
    }
    ++walk.stats.healthBars;
}

void SceneRenderer::addWorldCanvases(const std::vector<UiElement>& elements,
                                     std::vector<MeshInstance>& out) {
    const glm::mat4 quad = fitting(static_cast<int>(sl::MeshKind::Quad));
    for (const UiElement& e : elements) {
        // Elements of screen canvases are left out here, as are those without a graphic or fully
        // transparent.
        if (!e.canvas || !e.canvas->isWorldSpace() || !e.graphic || e.color.a <= 0.0f) {
            continue;
        }
        const auto* image = dynamic_cast<const Image*>(e.graphic);
        if (!image) {
            continue;  // labels on world canvases are not drawn
        }
        // The filled part can be smaller than the element's rect; an image filled to nothing has
        // no area and is skipped.
        const Rect r = image->filledRect(e.rect);
        if (r.width <= 0.0f || r.height <= 0.0f) {
            continue;
        }
        const glm::mat4 canvas = e.canvas->transform().localToWorldMatrix();
        const Vec2 c = r.center();
        MeshInstance m;
        m.kind = MeshKind::Plane;
        // The canvas faces its own -z, like a quad; shown from both sides by a second copy.
        m.model =
            glm::scale(glm::translate(canvas, {c.x, c.y, 0.0f}), {r.width, r.height, 1.0f}) * quad;
        m.colour = e.color;
        m.emission = 0.5f;
        out.push_back(m);
        // A half turn about the x axis, applied before the other transforms, covers the same
        // rectangle with its normal reversed.
        m.model = m.model * glm::rotate(glm::mat4(1.0f), glm::radians(180.0f), {1.0f, 0.0f, 0.0f});
        out.push_back(m);
    }
}

}  // namespace sl::frontend
