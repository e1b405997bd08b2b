// Units drawn whole: the merged meshes the scene hands over, the level of detail chosen by size on
// the screen, and the impostor pictures and quads of far units.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/UiElement.h"
#include "engine/WorkerPool.h"
#include "engine/World.h"
#include "frontend/AnimationPose.h"
#include "frontend/CameraMath.h"
#include "frontend/ImpostorAtlas.h"
#include "frontend/MeshFactory.h"
#include "frontend/SceneRenderer.h"
#include "frontend/UnitBatcher.h"
#include "frontend/UnitLod.h"
#include "frontend/UnitMeshLibrary.h"
#include "game/GameTypes.h"

namespace sl::frontend {
namespace {

// Starts inside out, with lo above hi, so the first point added sets both corners. lowest() is
// needed for hi: min() is the smallest positive float and would lose points with negative
// coordinates.
struct Box {
    glm::vec3 lo{std::numeric_limits<float>::max()};
    glm::vec3 hi{std::numeric_limits<float>::lowest()};
    void add(const glm::vec3& p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
};

void expectNear(const glm::vec3& a, const glm::vec3& b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

using ColourKey = std::tuple<float, float, float, float>;
// glm vectors have no operator<, so a tuple serves as the map key. Colours are matched exactly; a
// merge that altered one even slightly would show up as a different key.
ColourKey keyOf(const glm::vec4& c) {
    return {c.r, c.g, c.b, c.a};
}

// The game's own unit templates, placed in a field and seen by a main camera.
struct Units : ::testing::Test {
    World world{WorldOptions{std::string(SIEGELINE_ASSETS_DIR), 1}};
    // Declared after the world, so it is destroyed before it.
    World::Scope scope{world};
    std::vector<UiElement> noUi;

    Units() {
        registerGameTypes(world.types());
        world.log().setStderrEnabled(false);
        world.time().fixedStep = 1.0f / 60.0f;
        GameObject& cam = world.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 20, -30});
        cam.transform().setEulerAngles({35, 0, 0});
        cam.addComponent<sl::Camera>();
    }
    // A null from instantiate is passed on to the caller, so tests that go on to use the unit
    // assert the pointer first.
    GameObject* unit(const char* kind, Vec3 at, bool enemy = false) {
        GameObject* u = world.instantiate(kind, at, math::euler(Vec3(0, 90, 0)));
        if (u && enemy) {
            world.callOperation(*u, "SetIsEnemy");
        }
        return u;
    }
    // A new renderer for each call has no memory of earlier frames, so two builds of an unchanged
    // world can be compared. It is destroyed on return while tests go on reading frame.unitMeshes,
    // so the frame itself has to keep that library alive.
    RenderFrame build(DrawPath path) {
        SceneRenderer scene;
        scene.setDrawPath(path);
        RenderFrame frame;
        scene.build(world, noUi, frame);
        return frame;
    }
};

// The part-by-part frame serves as the reference: its solid shapes are rebuilt and carried into
// the world vertex by vertex, then compared with the merged mesh, which the unit's single matrix
// carries there.
TEST_F(Units, AMergedMeshHasTheBoundsAndColoursOfTheUnitsParts) {
    for (const char* kind : {"Units/UnarmedKnight", "Units/Archer", "Units/Cavalry"}) {
        SCOPED_TRACE(kind);
        GameObject* u = unit(kind, Vec3(3, 0, 4));
        ASSERT_NE(u, nullptr);
        world.step(0);
        const RenderFrame parts = build(DrawPath::Parts);
        const RenderFrame whole = build(DrawPath::Units);

        Box expected;
        std::map<ColourKey, std::size_t> expectedColours;  // vertices in each colour
        std::size_t solidParts = 0;
        for (const MeshInstance& m : parts.instances) {
            if (m.colour.a < 0.999f || m.kind == MeshKind::Quad || m.kind == MeshKind::Particle) {
                continue;  // see-through parts, health bars and effects stay instances
            }
            if (m.kind == MeshKind::Plane) {
                continue;  // the ground
            }
            ++solidParts;
            const MeshData shape = MeshFactory::build(m.kind);
            for (const MeshVertex& v : shape.vertices) {
                expected.add(glm::vec3(m.model * glm::vec4(v.position, 1.0f)));
            }
            // Counting vertices by colour catches what the box cannot, such as a part merged
            // twice, lost inside the body or painted in its neighbour's colour.
            expectedColours[keyOf(m.colour)] += shape.vertices.size();
        }
        ASSERT_GE(solidParts, 3u);
        ASSERT_EQ(whole.units.size(), 1u);
        ASSERT_TRUE(whole.unitMeshes);
        const UnitMesh& mesh = whole.unitMeshes->mesh(whole.units[0].mesh);
        EXPECT_EQ(mesh.parts.size(), solidParts);

        Box merged;
        std::map<ColourKey, std::size_t> colours;
        const UnitMeshRange& full = mesh.ranges[static_cast<std::size_t>(MeshDetail::Full)];
        for (std::uint32_t i = 0; i < full.vertexCount; ++i) {
            // The meshes of the library share one vertex array, so an index within the range is
            // right only after adding firstVertex.
            const UnitMeshVertex& v = whole.unitMeshes->vertices()[full.firstVertex + i];
            merged.add(glm::vec3(whole.units[0].model * glm::vec4(v.position, 1.0f)));
            ++colours[keyOf(v.colour)];
        }
        expectNear(merged.lo, expected.lo, 1e-3f, "lower corner");
        expectNear(merged.hi, expected.hi, 1e-3f, "upper corner");
        EXPECT_EQ(colours, expectedColours);
        // The coarse cut stays inside the same box.
        const UnitMeshRange& low = mesh.ranges[static_cast<std::size_t>(MeshDetail::Low)];
        EXPECT_LT(low.indexCount, full.indexCount);
        for (std::uint32_t i = 0; i < low.vertexCount; ++i) {
            // These positions stay in the mesh's own space, as do boundsMin and boundsMax, so no
            // model matrix is applied here.
            const glm::vec3 p(whole.unitMeshes->vertices()[low.firstVertex + i].position);
            EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, mesh.boundsMin - 1e-4f)) &&
                        glm::all(glm::lessThanEqual(p, mesh.boundsMax + 1e-4f)));
        }
        // The next kind expects exactly one unit in its frame, so this one has to be gone before
        // the loop goes round.
        world.destroy(*u);
        world.step(0);
    }
}

TEST_F(Units, OneMeshForEachKindAndSideShared_ByAllItsUnits) {
    for (int i = 0; i < 4; ++i) {
        unit("Units/UnarmedKnight", Vec3(2.0f * i, 0, 0));
        unit("Units/UnarmedKnight", Vec3(2.0f * i, 0, 4), true);
        unit("Units/Archer", Vec3(2.0f * i, 0, 8));
    }
    world.step(0);
    const RenderFrame frame = build(DrawPath::Units);
    ASSERT_EQ(frame.units.size(), 12u);
    std::set<int> meshes;
    for (const UnitInstance& u : frame.units) {
        // Twelve units in three groups of four: the set shrinks to 3 only if units of the same
        // kind and side get the same index.
        meshes.insert(u.mesh);
    }
    EXPECT_EQ(meshes.size(), 3u);  // knights, enemy knights, archers
    EXPECT_EQ(frame.unitMeshes->size(), 3u);
    // The enemy's mesh differs by the colour of its body alone.
    EXPECT_NE(frame.units[0].mesh, frame.units[1].mesh);
}

TEST_F(Units, AUnitWhosePartsMoveGoesPartByPartUntilTheyHoldStill) {
    GameObject* miner = unit("Units/GoldMiner", Vec3(0, 0, 0));
    ASSERT_NE(miner, nullptr);
    world.step(0);
    // One renderer is kept for the whole test, unlike in build(), because it tells a moving unit
    // from a still one by what it saw in earlier frames.
    SceneRenderer scene;
    scene.setDrawPath(DrawPath::Units);
    RenderFrame frame;
    scene.build(world, noUi, frame);
    ASSERT_EQ(frame.units.size(), 1u);
    const std::size_t parts = frame.unitMeshes->mesh(frame.units[0].mesh).parts.size();
    // The count while the unit is drawn whole. Once the unit goes part by part, it must rise by
    // exactly the number of merged parts, and fall back afterwards.
    const std::size_t instancesStill = frame.instances.size();

    // A bucket filling: the part moves every frame.
    Transform* part = nullptr;
    // There is no break, so the last child with a renderer is taken. Which part moves makes no
    // difference to the test.
    for (Transform* child : miner->transform().children()) {
        if (child->gameObject().getComponent<MeshRenderer>()) {
            part = child;
        }
    }
    ASSERT_NE(part, nullptr);
    for (int i = 1; i <= 3; ++i) {
        // The shift comes before each build, so no two frames in a row see the same shape.
        part->setLocalPosition(part->localPosition() + Vec3(0, 0.01f, 0));
        scene.build(world, noUi, frame);
        EXPECT_TRUE(frame.units.empty());
        EXPECT_EQ(frame.instances.size(), instancesStill + parts);
        EXPECT_EQ(scene.unitMeshes().size(), 1u);  // no mesh made for a passing shape
    }
    // This build sees the same shape as the last one in the loop, and one repeat is enough to
    // count as still. The mesh of the first shape stays in the library, which therefore grows from
    // 1 to 2.
    scene.build(world, noUi, frame);  // held still: one mesh for the new shape
    ASSERT_EQ(frame.units.size(), 1u);
    EXPECT_EQ(scene.unitMeshes().size(), 2u);
    EXPECT_EQ(frame.instances.size(), instancesStill);
}

TEST_F(Units, AUnitInAnyPoseStandsWhereItsPartsWould) {
    GameObject* u = unit("Units/UnarmedKnight", Vec3(0, 0, 0));
    ASSERT_NE(u, nullptr);
    Animator* animator = u->getComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    for (const char* state : {"Idle", "Running", "Attacking"}) {
        SCOPED_TRACE(state);
        animator->play(state, 0, 0.3f);
        world.step(0);
        // No step comes between the two builds, so both show the same moment of the animation.
        const RenderFrame parts = build(DrawPath::Parts);
        const RenderFrame whole = build(DrawPath::Units);
        ASSERT_EQ(whole.units.size(), 1u);
        const UnitMesh& mesh = whole.unitMeshes->mesh(whole.units[0].mesh);
        for (const UnitPart& part : mesh.parts) {
            const glm::mat4 placedPart = whole.units[0].model * part.local;
            // Parts are matched by closeness, not by index, so the order in which either path
            // lists them does not matter. The difference sums the distances of the four matrix
            // columns and so takes in turn and scale as well as place.
            float best = std::numeric_limits<float>::max();
            for (const MeshInstance& m : parts.instances) {
                float difference = 0;
                for (int c = 0; c < 4; ++c) {
                    difference += glm::length(m.model[c] - placedPart[c]);
                }
                best = std::min(best, difference);
            }
            EXPECT_LT(best, 1e-4f);
        }
    }
}

TEST_F(Units, WalkedOnSeveralThreadsTheFrameIsTheOneOfASingleWalk) {
    const char* kinds[] = {"Units/UnarmedKnight", "Units/Archer", "Units/Giant", "Units/Wizard"};
    // Twelve to a row, ten rows. The kind repeats after 4 units and the side after 3, so both
    // sides of each kind occur.
    for (int i = 0; i < 120; ++i) {
        unit(kinds[i % 4],
             Vec3(1.5f * static_cast<float>(i % 12), 0, 2.0f * static_cast<float>(i / 12)),
             i % 3 == 0);
    }
    world.step(0);
    WorkerPool& pool = world.system<WorkerPool>();
    pool.setMinimumRange(16);
    auto frameWith = [&](unsigned workers) {
        pool.setWorkers(workers);
        return build(DrawPath::Units);
    };
    // The rise of this counter shows that the first frame really was split among threads; without
    // it, a pool that walked alone both times would pass the comparison below.
    const std::uint64_t sharedBefore = pool.sharedPasses();
    const RenderFrame shared = frameWith(4);
    EXPECT_GT(pool.sharedPasses(), sharedBefore);
    const RenderFrame single = frameWith(1);

    ASSERT_EQ(shared.units.size(), 120u);
    ASSERT_EQ(shared.units.size(), single.units.size());
    for (std::size_t i = 0; i < single.units.size(); ++i) {
        // Compared exactly and index by index: neither the order of units nor the numbering of
        // meshes may depend on which thread got there first.
        EXPECT_EQ(shared.units[i].mesh, single.units[i].mesh) << i;
        EXPECT_EQ(shared.units[i].model, single.units[i].model) << i;
    }
    ASSERT_EQ(shared.instances.size(), single.instances.size());
    for (std::size_t i = 0; i < single.instances.size(); ++i) {
        EXPECT_EQ(shared.instances[i].model, single.instances[i].model) << i;
        EXPECT_EQ(shared.instances[i].colour, single.instances[i].colour) << i;
    }
    EXPECT_EQ(shared.unitMeshes->size(), single.unitMeshes->size());
}

TEST(UnitLod, DetailGoesBySizeOnTheScreen) {
    // Two measures decide together. At 90 pixels a unit is full if its round part reaches
    // kFullRoundPixels and coarse with 13; at 31 it is an impostor even with a round part of 20,
    // so the overall size wins. Both limits are inclusive: a unit at exactly kImpostorPixels keeps
    // its mesh.
    const struct {
        float pixels;       // across the whole unit
        float roundPixels;  // radius of its biggest round part
        UnitDetail detail;
    } cases[] = {{400.0f, 60.0f, UnitDetail::Full},
                 {90.0f, UnitLod::kFullRoundPixels, UnitDetail::Full},  // a giant's big body
                 {90.0f, 13.0f, UnitDetail::Coarse},
                 {45.0f, 8.0f, UnitDetail::Coarse},
                 {UnitLod::kImpostorPixels, 5.0f, UnitDetail::Coarse},
                 {31.0f, 5.0f, UnitDetail::Impostor},
                 {31.0f, 20.0f, UnitDetail::Impostor},
                 {2.0f, 0.0f, UnitDetail::Impostor}};
    for (const auto& c : cases) {
        EXPECT_EQ(UnitLod::detailFor(c.pixels, c.roundPixels), c.detail) << c.pixels;
    }
}

TEST(UnitLod, SizeOnTheScreenFollowsDistanceAndView) {
    Camera camera;  // at (0, 1, -10) looking along +z, 60 degrees high
    camera.position = {0, 0, 0};
    const UnitLod lod(camera, 1280, 720);
    // Pixels covered by one unit of length at depth 1: 720 / (2 * tan(30 degrees)) is about 623.5.
    // A sphere of radius 1 is 2 across, so it covers about 124.7 pixels at depth 10 and half of
    // that at 20.
    const float perUnit = 720.0f / (2.0f * std::tan(glm::radians(30.0f)));
    EXPECT_NEAR(lod.pixelsAcross({0, 0, 10}, 1.0f), 2.0f * perUnit / 10.0f, 1e-2f);
    EXPECT_NEAR(lod.pixelsAcross({0, 0, 20}, 1.0f), lod.pixelsAcross({0, 0, 10}, 1.0f) / 2, 1e-2f);
    // Off to the side at the same depth: the same size.
    EXPECT_NEAR(lod.pixelsAcross({5, 0, 10}, 1.0f), lod.pixelsAcross({0, 0, 10}, 1.0f), 1e-2f);

    EXPECT_TRUE(lod.visible({0, 0, 10}, 1.0f));
    EXPECT_FALSE(lod.visible({0, 0, -10}, 1.0f));   // behind
    EXPECT_FALSE(lod.visible({100, 0, 10}, 1.0f));  // far to the right
    EXPECT_TRUE(lod.visible({0, 0, -0.5f}, 1.0f));  // around the camera, partly in front
    EXPECT_FALSE(lod.visible({0, 0, 2000}, 1.0f));  // past the far plane

    Camera flat = camera;
    flat.orthographic = true;
    flat.orthographicSize = 10.0f;
    const UnitLod ortho(flat, 1280, 720);
    // The orthographic size is half the height of the view, so 20 units fill 720 pixels, 36 each,
    // and a width of 2 gives 72 whatever the depth.
    EXPECT_NEAR(ortho.pixelsAcross({0, 0, 5}, 1.0f), 72.0f, 1e-3f);
    EXPECT_NEAR(ortho.pixelsAcross({0, 0, 50}, 1.0f), 72.0f, 1e-3f);
}

// A library with one knight-like mesh: body, head and a sword to one side.
UnitMeshLibrary knightLibrary() {
    std::vector<UnitPart> parts(3);
    parts[0] = {MeshKind::Capsule,
                glm::scale(glm::translate(glm::mat4(1.0f), {0, 0.7f, 0}), {0.7f, 0.6f, 0.5f}),
                {0.2f, 0.4f, 0.85f, 1}};
    parts[1] = {MeshKind::Sphere,
                glm::scale(glm::translate(glm::mat4(1.0f), {0, 1.5f, 0}), glm::vec3(0.45f)),
                {0.93f, 0.76f, 0.6f, 1}};
    parts[2] = {
        MeshKind::Cube,
        glm::scale(glm::translate(glm::mat4(1.0f), {0.45f, 0.9f, 0.4f}), {0.08f, 0.08f, 0.9f}),
        {0.7f, 0.72f, 0.75f, 1}};
    UnitMeshLibrary library;
    EXPECT_EQ(library.add(UnitMeshLibrary::signature(parts), parts), 0);
    EXPECT_EQ(library.find(UnitMeshLibrary::signature(parts), parts), 0);
    // The recoloured body makes a second mesh of the same shape, so tests using this library can
    // rely on meshes 0 and 1 differing in the colour of one part alone.
    parts[0].colour = {0.78f, 0.16f, 0.14f, 1};
    EXPECT_EQ(library.find(UnitMeshLibrary::signature(parts), parts), -1);
    EXPECT_EQ(library.add(UnitMeshLibrary::signature(parts), parts), 1);
    return library;
}

TEST(UnitMeshLibrary, KnowsPartsByContentAndStopsAtItsCapacity) {
    UnitMeshLibrary library = knightLibrary();
    EXPECT_EQ(library.size(), 2u);
    EXPECT_EQ(library.add(1, {}), -1);  // nothing to merge
    // A copy keeps the lineage while a library made afresh has another, so equal lineages mean a
    // common origin, not the same object.
    const UnitMeshLibrary copy = library;
    EXPECT_EQ(copy.lineage(), library.lineage());
    EXPECT_NE(UnitMeshLibrary().lineage(), library.lineage());
    std::vector<UnitPart> one(1);
    for (std::size_t i = library.size(); i < UnitMeshLibrary::kCapacity; ++i) {
        // Each pass has its own shade of red, so each part list is new and must get the next free
        // index.
        one[0].colour = {static_cast<float>(i) / 1000.0f, 0, 0, 1};
        ASSERT_EQ(library.add(UnitMeshLibrary::signature(one), one), static_cast<int>(i));
    }
    // This green has not been added before, so the -1 comes from the full library and not from the
    // content.
    one[0].colour = {0, 1, 0, 1};
    EXPECT_EQ(library.add(UnitMeshLibrary::signature(one), one), -1);
}

// The product applies from right to left: the pose first, in the unit's own space, then the turn,
// then the move. A lean therefore follows the way the unit faces.
glm::mat4 placed(const glm::vec3& at, float yawDegrees, const glm::mat4& pose = glm::mat4(1.0f)) {
    return glm::translate(glm::mat4(1.0f), at) *
           glm::rotate(glm::mat4(1.0f), glm::radians(yawDegrees), {0, 1, 0}) * pose;
}

TEST(ImpostorAtlas, KeysFollowTheSideSeenTheLeanAndTheHeight) {
    const glm::vec3 camera(0, 30, -30);  // 45 degrees above a unit at the origin
    // Turned away, the camera sees its back: the view runs along its forward.
    const ImpostorKey away = ImpostorAtlas::keyFor(0, placed({0, 0, 0}, 0), camera);
    EXPECT_EQ(away.yaw, 0);
    const ImpostorKey facing = ImpostorAtlas::keyFor(0, placed({0, 0, 0}, 180), camera);
    EXPECT_EQ(facing.yaw, ImpostorAtlas::kYaws / 2);
    const ImpostorKey side = ImpostorAtlas::keyFor(0, placed({0, 0, 0}, 90), camera);
    // Turning the unit by 90 degrees lowers the yaw index by a quarter of the circle, wrapping
    // from 0 to three quarters. Adding kYaws before subtracting keeps the left side from going
    // negative.
    EXPECT_EQ((away.yaw + ImpostorAtlas::kYaws - side.yaw) % ImpostorAtlas::kYaws,
              static_cast<unsigned>(ImpostorAtlas::kYaws / 4));
    EXPECT_EQ(ImpostorAtlas::kElevations[facing.elevation], 50.0f);  // nearest to 45
    EXPECT_EQ(ImpostorAtlas::kElevations[ImpostorAtlas::keyFor(0, placed({0, 0, 0}, 0), {0, 1, -30})
                                             .elevation],
              10.0f);

    // Poses: upright, an attack's forward lean, fallen on its back.
    EXPECT_EQ(ImpostorAtlas::kPitches[away.pitch], 0.0f);
    const glm::mat4 attack = AnimationPose::matrix(AnimationPose::Motion::Attack, 0.25f);
    EXPECT_EQ(
        ImpostorAtlas::kPitches[ImpostorAtlas::keyFor(0, placed({}, 90, attack), camera).pitch],
        12.0f);
    const glm::mat4 dead = AnimationPose::matrix(AnimationPose::Motion::Die, 1.0f);
    const ImpostorKey fallen = ImpostorAtlas::keyFor(0, placed({}, 90, dead), camera);
    EXPECT_EQ(ImpostorAtlas::kPitches[fallen.pitch], -80.0f);
    EXPECT_EQ(fallen.yaw, side.yaw);  // still seen from the same side
    // Another mesh, another picture.
    EXPECT_NE(ImpostorAtlas::keyFor(1, placed({}, 90), camera).packed(), side.packed());
}

TEST(ImpostorAtlas, QuadsFaceTheCameraAsThePicturesCamerasFacedTheUnits) {
    // Some of these sights are longer than 1, such as (0, -1, 1), while the picture's camera gets
    // a normalised one: facing() has to return axes of length 1 whatever the distance to the unit.
    for (const glm::vec3 sight : {glm::vec3(0, -1, 1), glm::vec3(1, -0.5f, 0.2f),
                                  glm::vec3(-0.3f, -2, -1), glm::vec3(0, 0, 1)}) {
        Camera picture;
        picture.rotation = CameraMath::lookRotation(glm::normalize(sight));
        glm::vec3 right;
        glm::vec3 up;
        ImpostorAtlas::facing(sight, right, up);
        expectNear(right, CameraMath::right(picture), 1e-4f, "right");
        expectNear(up, CameraMath::up(picture), 1e-4f, "up");
    }
}

TEST(ImpostorAtlas, EachKindAndPoseGetsAPictureWhoseQuadCoversTheUnit) {
    const UnitMeshLibrary library = knightLibrary();
    ImpostorAtlas atlas;
    Camera camera;
    camera.position = {0, 40, -60};
    camera.rotation = CameraMath::lookRotation(glm::vec3(0, -40, 60));
    using Motion = AnimationPose::Motion;
    // Seven poses in two turns for two meshes make 28 lookups. Poses that round to the same lean
    // may share a picture, so the number of cells is compared with the distinct keys, not with 28.
    const std::pair<Motion, float> poses[] = {
        {Motion::None, 0.0f},  {Motion::Idle, 0.3f}, {Motion::Run, 0.25f}, {Motion::Attack, 0.25f},
        {Motion::Spawn, 0.5f}, {Motion::Die, 0.5f},  {Motion::Die, 1.0f}};
    std::set<std::uint32_t> keys;
    std::set<std::pair<int, int>> pixels;
    for (int mesh = 0; mesh < 2; ++mesh) {
        for (const auto& [motion, time] : poses) {
            for (const float yaw : {90.0f, -90.0f}) {
                const glm::mat4 model =
                    placed({3, 0, 5}, yaw, AnimationPose::matrix(motion, time)) *
                    glm::scale(glm::mat4(1.0f), glm::vec3(1.2f));
                const ImpostorKey key = ImpostorAtlas::keyFor(mesh, model, camera.position);
                // The first request for a picture gives null and sets a cell aside to be drawn;
                // drawn() marks it as done, and the second find() hands it out. For a key met
                // earlier the first call already succeeds.
                if (!atlas.find(key, library)) {
                    atlas.drawn();  // as the renderer does once it has drawn the pending cells
                }
                const ImpostorCell* cell = atlas.find(key, library);
                ASSERT_NE(cell, nullptr);
                EXPECT_EQ(cell->key, key);
                keys.insert(key.packed());
                pixels.insert({cell->pixel.x, cell->pixel.y});
                EXPECT_GE(cell->uv.x, 0.0f);
                EXPECT_LE(cell->uv.z, 1.0f);
                EXPECT_LT(cell->uv.x, cell->uv.z);
                EXPECT_LT(cell->uv.y, cell->uv.w);

                // The quad, as wide as the picture says and as high as its proportions, holds
                // the posed unit's outline seen by the real camera, give or take the turn of
                // the nearest picture.
                const ImpostorQuad q = ImpostorAtlas::quad(*cell, model, camera.position);
                glm::vec3 right;
                glm::vec3 up;
                ImpostorAtlas::facing(glm::vec3(model[3]) - camera.position, right, up);
                const float halfWidth = q.centreHalf.w;
                // The ratio of the two uv spans is the picture's height to its width, given an
                // atlas as wide as it is high. A cell spanning 0.1 by 0.2 makes a quad twice as
                // high as wide.
                const float halfHeight =
                    halfWidth * (cell->uv.w - cell->uv.y) / (cell->uv.z - cell->uv.x);
                const glm::vec3 centre(q.centreHalf);
                const UnitMeshRange& full =
                    library.mesh(mesh).ranges[static_cast<std::size_t>(MeshDetail::Full)];
                // In world units: 0.35 in the mesh's own space times the model's scale of 1.2, so
                // 0.42.
                const float slack = 0.35f * 1.2f;
                for (std::uint32_t i = 0; i < full.vertexCount; ++i) {
                    const glm::vec3 p(
                        model * glm::vec4(library.vertices()[full.firstVertex + i].position, 1.0f));
                    // Distances are measured along the quad's own axes and not the world's,
                    // because the quad is turned to the camera.
                    EXPECT_LE(std::abs(glm::dot(p - centre, right)), halfWidth + slack);
                    EXPECT_LE(std::abs(glm::dot(p - centre, up)), halfHeight + slack);
                }
            }
        }
    }
    EXPECT_EQ(keys.size(), atlas.size());    // one cell per picture
    EXPECT_EQ(pixels.size(), atlas.size());  // and no two in the same place
    EXPECT_GE(atlas.size(), 2u * 5u);        // poses that differ get pictures that differ
    atlas.clear();
    EXPECT_EQ(atlas.size(), 0u);
}

TEST(ImpostorAtlas, DrawsOnlySoManyNewPicturesAFrameAndStopsWhenFull) {
    UnitMeshLibrary library = knightLibrary();
    std::vector<UnitPart> one(1);
    for (int i = 0; i < 2; ++i) {  // four meshes: more pictures than the atlas holds
        one[0].colour = {0.1f * static_cast<float>(i), 0, 0, 1};
        library.add(UnitMeshLibrary::signature(one), one);
    }
    ASSERT_EQ(library.size(), 4u);
    auto everyKey = [&](auto&& each) {
        for (int mesh = 0; mesh < 4; ++mesh) {
            for (int yaw = 0; yaw < ImpostorAtlas::kYaws; ++yaw) {
                for (std::size_t pitch = 0; pitch < ImpostorAtlas::kPitches.size(); ++pitch) {
                    for (std::size_t e = 0; e < ImpostorAtlas::kElevations.size(); ++e) {
                        each(ImpostorKey{mesh, static_cast<std::uint8_t>(yaw),
                                         static_cast<std::uint8_t>(pitch),
                                         static_cast<std::uint8_t>(e)});
                    }
                }
            }
        }
    };
    ImpostorAtlas atlas;
    // Each request comes back empty, either because its picture is only queued or because the
    // frame's share is used up. The refused keys take no cell, so size and pending both stand at
    // kRendersPerFrame.
    everyKey([&](const ImpostorKey& key) { EXPECT_EQ(atlas.find(key, library), nullptr); });
    EXPECT_EQ(atlas.pending().size(), ImpostorAtlas::kRendersPerFrame);
    EXPECT_EQ(atlas.find({5, 0, 0, 0}, library), nullptr);                     // no such mesh
    EXPECT_EQ(atlas.find({0, ImpostorAtlas::kYaws, 0, 0}, library), nullptr);  // no such turn
    EXPECT_EQ(atlas.find({0, 0, 6, 0}, library), nullptr);                     // no such lean
    EXPECT_EQ(atlas.find({0, 0, 0, 4}, library), nullptr);                     // no such height
    EXPECT_EQ(atlas.size(), ImpostorAtlas::kRendersPerFrame);
    atlas.drawn();
    EXPECT_TRUE(atlas.pending().empty());
    while (!atlas.full()) {
        const std::size_t before = atlas.size();
        everyKey([&](const ImpostorKey& key) { atlas.find(key, library); });
        atlas.drawn();
        // Each round has to win some cells. This assertion also ends the test if none is added;
        // without it the loop would not finish.
        ASSERT_GT(atlas.size(), before);
    }
    EXPECT_EQ(atlas.size(), ImpostorAtlas::kCapacity);
    std::size_t missing = 0;
    // Cells are kept once given: a full atlas turns new keys away instead of replacing old ones,
    // so the misses are the number of possible keys less kCapacity. Those misses queue nothing.
    everyKey([&](const ImpostorKey& key) { missing += atlas.find(key, library) == nullptr; });
    EXPECT_EQ(missing, 4u * ImpostorAtlas::kYaws * ImpostorAtlas::kPitches.size() *
                               ImpostorAtlas::kElevations.size() -
                           ImpostorAtlas::kCapacity);
    EXPECT_TRUE(atlas.pending().empty());
}

TEST(UnitBatcher, NearUnitsAreFineMiddleOnesCoarseFarOnesImpostorsAndHiddenOnesDropped) {
    const UnitMeshLibrary library = knightLibrary();
    Camera camera;
    camera.position = {0, 0, 0};
    // Size falls in proportion to depth. From some 45 pixels at 30 it follows that the first unit,
    // at 8, shows about 170, and the one at 120 about 11, which is below the impostor limit.
    std::vector<UnitInstance> units = {
        {0, placed({0, -1, 8}, 90)},                                   // near: far over 100 pixels
        {1, placed({0, -1, 30}, 90)},                                  // some 45 pixels
        {0, placed({0, -1, 30}, -90)}, {0, placed({5, -1, 120}, 90)},  // small
        {1, placed({0, -1, -20}, 90)},                                 // behind the camera
        {7, placed({0, -1, 30}, 90)},                                  // no such mesh
    };
    UnitBatcher batcher;
    ImpostorAtlas atlas;
    batcher.build(units, library, camera, 1280, 720, &atlas);
    // The far unit's picture is only being made: it shows as a coarse mesh meanwhile.
    EXPECT_EQ(batcher.counts().full, 1u);
    EXPECT_EQ(batcher.counts().coarse, 3u);
    EXPECT_EQ(batcher.counts().impostors, 0u);
    // The counts add up to five of the six units, so a unit whose mesh is not in the library is
    // left out instead of counted.
    EXPECT_EQ(batcher.counts().culled, 1u);
    EXPECT_EQ(atlas.pending().size(), 1u);
    atlas.drawn();

    batcher.build(units, library, camera, 1280, 720, &atlas);
    EXPECT_EQ(batcher.counts().full, 1u);
    EXPECT_EQ(batcher.counts().coarse, 2u);
    EXPECT_EQ(batcher.counts().impostors, 1u);
    ASSERT_EQ(batcher.quads().size(), 1u);
    EXPECT_NEAR(batcher.quads()[0].centreHalf.x, 5.0f, 1.0f);
    // Batches by mesh and detail, each unit once.
    std::size_t batched = 0;
    for (const UnitBatch& b : batcher.batches()) {
        batched += b.count;
        for (std::size_t i = b.first; i < b.first + b.count; ++i) {
            // The fourth column of a model is its position. The near unit stands at z 8 and the
            // two coarse ones at 30, so 10 tells them apart.
            const bool isNear = batcher.models()[i][3].z < 10.0f;
            EXPECT_EQ(b.detail, isNear ? MeshDetail::Full : MeshDetail::Low);
        }
    }
    EXPECT_EQ(batched, 3u);
    EXPECT_EQ(batcher.batches().size(), 3u);  // mesh 0 fine, mesh 0 coarse, mesh 1 coarse
    // The triangles the overlay shows: each unit's mesh at its detail, two for the picture.
    auto cut = [&](int mesh, MeshDetail detail) {
        return library.mesh(mesh).ranges[static_cast<std::size_t>(detail)].indexCount / 3u;
    };
    EXPECT_EQ(batcher.triangles(library),
              cut(0, MeshDetail::Full) + cut(0, MeshDetail::Low) + cut(1, MeshDetail::Low) + 2u);

    // Without an atlas nothing becomes a picture.
    batcher.build(units, library, camera, 1280, 720, nullptr);
    EXPECT_EQ(batcher.counts().impostors, 0u);
    // The same batcher has now built three times, so a count of 3 also shows that build() starts
    // afresh instead of adding to the last frame.
    EXPECT_EQ(batcher.counts().coarse, 3u);
}

}  // namespace
}  // namespace sl::frontend
