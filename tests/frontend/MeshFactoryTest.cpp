/*
 * Checks the geometry that MeshFactory generates for eight mesh kinds at both detail levels. The
 * suite instantiation at the end supplies one ShapeCase per kind, the parameterised test builds
 * the meshes, and expectShape compares size, normals, indices and winding. A change to a mesh's
 * dimensions therefore has to be matched in that table.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "frontend/MeshFactory.h"

namespace sl::frontend {
namespace {

struct Bounds {
    glm::vec3 min;
    glm::vec3 max;
};

// The name doubles as the test name suffix, so it must be unique and limited to characters
// GoogleTest accepts there.
struct ShapeCase {
    MeshKind kind;
    const char* name;
    Bounds bounds;
    // Set for curved shapes, whose low-detail mesh may have at most a third of the full index
    // count; flat-sided ones may stay the same.
    bool round = false;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ShapeCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const ShapeCase& shape, std::ostream* os) {
    *os << shape.name;
}

void expectShape(const ShapeCase& shape, const MeshData& mesh);

class MeshFactoryShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(MeshFactoryShapes, IsClosedAroundItsSizeWithOutwardFaces) {
    const ShapeCase& shape = GetParam();
    for (const MeshDetail detail : {MeshDetail::Full, MeshDetail::Low}) {
        // Names the detail level in failures raised inside expectShape, which knows only the mesh.
        SCOPED_TRACE(detail == MeshDetail::Full ? "full detail" : "low detail");
        expectShape(shape, MeshFactory::build(shape.kind, detail));
    }
    // Low detail is the point: far fewer triangles for round shapes, never more.
    EXPECT_LE(
        MeshFactory::build(shape.kind, MeshDetail::Low).indices.size() * (shape.round ? 3 : 1),
        MeshFactory::build(shape.kind).indices.size());
}

// A failed ASSERT returns from this helper alone; the caller carries on with the next detail
// level.
void expectShape(const ShapeCase& shape, const MeshData& mesh) {
    ASSERT_FALSE(mesh.vertices.empty());
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);

    // Inverted start values, so the first vertex replaces both corners.
    glm::vec3 lo(1e9f);
    glm::vec3 hi(-1e9f);
    for (const MeshVertex& v : mesh.vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    // Compares for equality and not containment, so a mesh that is too small fails as well.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(lo[axis], shape.bounds.min[axis], 1e-4f) << shape.name << " axis " << axis;
        EXPECT_NEAR(hi[axis], shape.bounds.max[axis], 1e-4f) << shape.name << " axis " << axis;
    }
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        // These have to abort, since the indices are used to read the vertices right after.
        ASSERT_LT(mesh.indices[i], mesh.vertices.size());
        ASSERT_LT(mesh.indices[i + 1], mesh.vertices.size());
        ASSERT_LT(mesh.indices[i + 2], mesh.vertices.size());
        const MeshVertex& a = mesh.vertices[mesh.indices[i]];
        const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
        const MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
        // Counter-clockwise corners give an outward vector: (0,0,0), (1,0,0), (0,1,0) yield
        // (0,0,1). Summing the three normals copes with smooth shading, and the strict comparison
        // also rejects triangles without area.
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.0f)
            << shape.name << " triangle " << i / 3 << " is wound inwards";
    }
}

// Sizes differ by kind: the cylinder and capsule are 2 high, the cone stands on y = 0 and the
// plane is 10 wide. Flat shapes have equal bounds on one axis. The lambda replaces GoogleTest's
// numbered suffixes with the shape names.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, MeshFactoryShapes,
    ::testing::Values(
        ShapeCase{MeshKind::Cube, "cube", {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}},
        ShapeCase{MeshKind::Sphere, "sphere", {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}, true},
        ShapeCase{
            MeshKind::Cylinder, "cylinder", {{-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}}, true},
        ShapeCase{MeshKind::Cone, "cone", {{-0.5f, 0.0f, -0.5f}, {0.5f, 1.0f, 0.5f}}, true},
        ShapeCase{MeshKind::Capsule, "capsule", {{-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}}, true},
        ShapeCase{MeshKind::Plane, "plane", {{-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}}},
        ShapeCase{MeshKind::Quad, "quad", {{-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}}},
        ShapeCase{MeshKind::Particle, "particle", {{-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}}}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sl::frontend
