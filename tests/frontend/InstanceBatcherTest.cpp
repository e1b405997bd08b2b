/*
 * Exercises InstanceBatcher, which turns a loose list of mesh instances into draw batches. Each
 * test fills a list, passes it to build() with the eye position and, for the detail test, a
 * pixels-per-unit scale, then reads batches() and data() together: a batch is a range (first,
 * count) into the data array. The tests recognise instances by their positions, since batching may
 * move them away from their input index. One batcher can be built repeatedly, and each build
 * replaces the results of the last.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "frontend/InstanceBatcher.h"

namespace sl::frontend {
namespace {

// The matrix is a pure translation, so column 3 holds the position unchanged and the tests can
// read it back from data() as an identity. An alpha below 1 is what puts an instance among the
// blended ones.
MeshInstance at(MeshKind kind, const glm::vec3& position, float alpha = 1.0f) {
    return {kind, glm::translate(glm::mat4(1.0f), position), {1, 1, 1, alpha}};
}

std::size_t total(const std::vector<InstanceBatch>& batches) {
    std::size_t n = 0;
    for (const InstanceBatch& b : batches) {
        n += b.count;
    }
    return n;
}

TEST(InstanceBatcher, GroupsEveryKindIntoOneBatchKeepingOrder) {
    std::vector<MeshInstance> instances;
    for (int i = 0; i < 300; ++i) {
        // Kinds alternate so that grouping has real work to do: multiples of 3 give 100 cubes, the
        // rest 200 capsules. The x position equals the input index.
        instances.push_back(
            at(i % 3 == 0 ? MeshKind::Cube : MeshKind::Capsule, {static_cast<float>(i), 0, 0}));
    }
    InstanceBatcher batcher;
    batcher.build(instances, {0, 0, 0});

    // Must stop the test on failure, because the last check indexes both batches.
    ASSERT_EQ(batcher.batches().size(), 2u);
    EXPECT_EQ(total(batcher.batches()), 300u);
    EXPECT_EQ(batcher.data().size(), 300u);
    for (const InstanceBatch& b : batcher.batches()) {
        EXPECT_FALSE(b.blended);
        // Starts below the smallest position, 0, so the first cube passes the strict comparison
        // too.
        float lastX = -1.0f;
        for (std::size_t k = b.first; k < b.first + b.count; ++k) {
            const float x = batcher.data()[k].model[3].x;
            // Ties each data entry to its batch: x = 6 has to lie in the cube range, x = 7 in the
            // capsule range.
            EXPECT_EQ(static_cast<int>(x) % 3 == 0, b.kind == MeshKind::Cube);
            EXPECT_GT(x, lastX) << "instances of a kind keep the caller's order";
            lastX = x;
        }
    }
    EXPECT_EQ(batcher.batches()[0].count + batcher.batches()[1].count, 300u);
}

// The one opaque sphere has to come first, although a blended quad precedes it in the list. The
// blended sphere forms a batch of its own, since both kind and blending separate batches.
TEST(InstanceBatcher, DrawsBlendedAfterOpaqueAndFarToNear) {
    const std::vector<MeshInstance> instances = {
        at(MeshKind::Quad, {0, 0, 5}, 0.5f),  at(MeshKind::Sphere, {0, 0, 1}),
        at(MeshKind::Quad, {0, 0, 20}, 0.5f), at(MeshKind::Sphere, {0, 0, 2}, 0.5f),
        at(MeshKind::Quad, {0, 0, 10}, 0.5f),
    };
    InstanceBatcher batcher;
    batcher.build(instances, {0, 0, 0});

    const auto& batches = batcher.batches();
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_FALSE(batches[0].blended);
    EXPECT_EQ(batches[0].kind, MeshKind::Sphere);
    EXPECT_TRUE(batches[1].blended);
    EXPECT_TRUE(batches[2].blended);
    // The order of the two blended batches is left open, so the quads are looked up by kind.
    const InstanceBatch& quads = batches[1].kind == MeshKind::Quad ? batches[1] : batches[2];
    // Guards the reads up to first + 2 below. The quads went in at depths 5, 20, 10 and must come
    // out as 20, 10, 5, so that nearer ones blend over farther ones.
    ASSERT_EQ(quads.count, 3u);
    EXPECT_FLOAT_EQ(batcher.data()[quads.first].model[3].z, 20.0f);
    EXPECT_FLOAT_EQ(batcher.data()[quads.first + 1].model[3].z, 10.0f);
    EXPECT_FLOAT_EQ(batcher.data()[quads.first + 2].model[3].z, 5.0f);
}

// Of three cubes only the one at x = 1 may survive: the first has alpha 0 and the last gets a kind
// outside the known ones.
TEST(InstanceBatcher, DropsInvisibleAndUnknownInstances) {
    std::vector<MeshInstance> instances = {at(MeshKind::Cube, {0, 0, 0}, 0.0f),
                                           at(MeshKind::Cube, {1, 0, 0})};
    MeshInstance bad = at(MeshKind::Cube, {2, 0, 0});
    bad.kind = static_cast<MeshKind>(200);
    instances.push_back(bad);
    InstanceBatcher batcher;
    batcher.build(instances, {0, 0, 0});
    ASSERT_EQ(batcher.batches().size(), 1u);
    EXPECT_EQ(batcher.batches()[0].count, 1u);
    EXPECT_FLOAT_EQ(batcher.data()[0].model[3].x, 1.0f);

    // Reuses the filled batcher on purpose: an empty list must clear the earlier batch and data
    // instead of leaving them to be drawn again.
    batcher.build({}, {0, 0, 0});
    EXPECT_TRUE(batcher.batches().empty());
    EXPECT_TRUE(batcher.data().empty());
}

TEST(InstanceBatcher, SmallRoundShapesFarAwayTakeTheCoarseMeshes) {
    // 720 pixels high at 60 degrees: one unit a unit away is about 624 pixels.
    const float pixelsPerUnit = 720.0f / (2.0f * std::tan(glm::radians(30.0f)));
    struct Case {
        MeshKind kind;
        float distance;
        float size;
        MeshDetail detail;
    };
    // Pixels across the radius are 0.5 * size * 623.5 / distance. The capsule gets 0.5 * 8 * 623.5
    // / 60 = 42 and stays full, the cylinder 0.5 * 623.5 / 200 = 1.6 and goes coarse. The cases
    // leave the exact switching point open between about 5 and 31 pixels.
    const Case cases[] = {
        {MeshKind::Sphere, 10.0f, 1.0f, MeshDetail::Full},    // 31 pixels across its radius
        {MeshKind::Sphere, 60.0f, 1.0f, MeshDetail::Low},     // 5 pixels
        {MeshKind::Capsule, 60.0f, 8.0f, MeshDetail::Full},   // a tower, big even far away
        {MeshKind::Cylinder, 200.0f, 1.0f, MeshDetail::Low},  //
        {MeshKind::Cube, 200.0f, 1.0f, MeshDetail::Full},     // boxes have one mesh only
    };
    for (const Case& c : cases) {
        MeshInstance m = at(c.kind, {0, 0, c.distance});
        // Scaling multiplies on the right, so it acts before the translation and the distance
        // stays as given.
        m.model = glm::scale(m.model, glm::vec3(c.size));
        InstanceBatcher batcher;
        batcher.build({m}, {0, 0, 0}, pixelsPerUnit);
        ASSERT_EQ(batcher.batches().size(), 1u);
        EXPECT_EQ(batcher.batches()[0].detail, c.detail) << c.distance << " " << c.size;
        // Without a scale the batcher cannot judge size on screen, so even the far shapes must
        // fall back to full detail.
        batcher.build({m}, {0, 0, 0});
        EXPECT_EQ(batcher.batches()[0].detail, MeshDetail::Full) << "no scale given";
    }
    // Near and far spheres go out in one call each.
    InstanceBatcher batcher;
    // Near and far alternate, so detail has to split batches just as kind does: distance 5 gives
    // 62 pixels, 90 and 95 fewer than 4.
    batcher.build({at(MeshKind::Sphere, {0, 0, 5}), at(MeshKind::Sphere, {0, 0, 90}),
                   at(MeshKind::Sphere, {1, 0, 5}), at(MeshKind::Sphere, {1, 0, 95})},
                  {0, 0, 0}, pixelsPerUnit);
    ASSERT_EQ(batcher.batches().size(), 2u);
    EXPECT_EQ(batcher.batches()[0].count, 2u);
    EXPECT_EQ(batcher.batches()[1].count, 2u);
}

TEST(InstanceBatcher, NormalMatrixKeepsNormalsPerpendicularUnderStretching) {
    MeshInstance m;
    m.kind = MeshKind::Cube;
    // The later scale applies first, so the cube is stretched along its own x axis and then
    // turned.
    m.model = glm::rotate(glm::mat4(1.0f), glm::radians(30.0f), glm::vec3(0, 0, 1));
    m.model = glm::scale(m.model, glm::vec3(4.0f, 1.0f, 1.0f));
    m.emission = 0.75f;
    InstanceBatcher batcher;
    batcher.build({m}, {0, 0, 0});
    const InstanceData& d = batcher.data().at(0);
    // The instance carries the normal matrix as three columns in the xyz parts; the w of the first
    // one is used for emission.
    const glm::mat3 normalMatrix(glm::vec3(d.normal0), glm::vec3(d.normal1), glm::vec3(d.normal2));

    // A surface along the diagonal of the unit square, with its normal.
    const glm::vec3 tangent(1, -1, 0);
    const glm::vec3 normal(1, 1, 0);
    // Ignoring the rotation, which changes no angles, the tangent becomes (4, -1, 0). A correct
    // normal points along (0.25, 1, 0), giving 1 - 1 = 0, while the model matrix alone would give
    // (4, 1, 0) and a dot product of 15.
    const glm::vec3 worldTangent = glm::mat3(m.model) * tangent;
    const glm::vec3 worldNormal = normalMatrix * normal;
    EXPECT_NEAR(glm::dot(worldTangent, worldNormal), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(d.normal0.w, 0.75f) << "emission travels with the instance";
}

}  // namespace
}  // namespace sl::frontend
