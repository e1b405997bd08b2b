/*
 * Checks the camera matrices through clip space: world points go through the view-projection of
 * one fixed camera, and the tests read visibility, screen direction and depth from the homogeneous
 * result. The camera looks along +z with +x to the right and +y up. The last test extends this to
 * triangle winding, which must agree with the outward normals of the cube mesh.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "frontend/CameraMath.h"
#include "frontend/MeshFactory.h"

namespace sl::frontend {
namespace {

// Stands 10 up and 20 behind the origin and looks level along +z, so points with x = 0 and y = 10
// lie on the view axis. With these planes the axis is visible from z = -19.7 to z = 480.
Camera battleCamera() {
    Camera c;
    c.position = {0, 10, -20};
    c.rotation = CameraMath::lookRotation({0, 0, 1});
    c.verticalFovDegrees = 60.0f;
    c.nearPlane = 0.3f;
    c.farPlane = 500.0f;
    return c;
}

glm::vec4 clip(const Camera& c, const glm::vec3& world, float aspect = 16.0f / 9.0f) {
    return CameraMath::viewProjection(c, aspect) * glm::vec4(world, 1.0f);
}

// Compares against w before any division. A point behind the camera has a negative w, and dividing
// by it would flip the signs and could make the point look visible.
bool insideClip(const glm::vec4& p) {
    return p.w > 0.0f && std::abs(p.x) <= p.w && std::abs(p.y) <= p.w && std::abs(p.z) <= p.w;
}

struct ProjectionCase {
    const char* name;
    glm::vec3 point;
    bool visible;
};

TEST(CameraMath, SeesWhatIsInFrontAlongPlusZOnly) {
    // Distances count from the camera at z = -20: z = 400 is 420 away and within the far plane, z
    // = 600 is 620 away and beyond it. At distance 20 the view reaches about 20 * tan(30 degrees)
    // * 16/9 = 20.5 to each side, so x = 200 is well outside.
    const ProjectionCase cases[] = {
        {"straight ahead", {0, 10, 0}, true},
        {"far ahead", {0, 10, 400}, true},
        {"ahead and below", {0, 2, 10}, true},
        {"behind", {0, 10, -40}, false},
        {"beyond the far plane", {0, 10, 600}, false},
        {"nearer than the near plane", {0, 10, -19.9f}, false},
        {"far off to the side", {200, 10, 0}, false},
    };
    const Camera c = battleCamera();
    for (const ProjectionCase& t : cases) {
        EXPECT_EQ(insideClip(clip(c, t.point)), t.visible) << t.name;
    }
}

TEST(CameraMath, PlusXIsRightAndPlusYIsUpOnScreen) {
    const Camera c = battleCamera();
    const glm::vec4 centre = clip(c, {0, 10, 0});
    const glm::vec4 right = clip(c, {3, 10, 0});
    const glm::vec4 up = clip(c, {0, 13, 0});
    EXPECT_NEAR(centre.x / centre.w, 0.0f, 1e-5f);
    // 3 units aside at distance 20 is about 3 / 20.5 = 0.15 of the half width, so the 0.1 limit is
    // met with some room while a mirrored axis fails.
    EXPECT_GT(right.x / right.w, 0.1f);
    EXPECT_NEAR(right.y / right.w, 0.0f, 1e-5f);
    EXPECT_GT(up.y / up.w, 0.1f);
}

TEST(CameraMath, NearerObjectsGetSmallerDepth) {
    const Camera c = battleCamera();
    const glm::vec4 near = clip(c, {0, 10, 0});
    const glm::vec4 far = clip(c, {0, 10, 50});
    EXPECT_LT(near.z / near.w, far.z / far.w);
}

TEST(CameraMath, TurnedCameraFollowsItsRotation) {
    Camera c = battleCamera();
    c.position = {0, 0, 0};
    c.rotation = CameraMath::lookRotation({1, 0, 0});  // facing +x: +z is now on the left
    EXPECT_TRUE(insideClip(clip(c, {10, 0, 0})));
    EXPECT_FALSE(insideClip(clip(c, {-10, 0, 0})));
    // 10 ahead and 3 towards +z. Right is -z for this camera, so x comes out near -3 / 10.3 =
    // -0.29.
    const glm::vec4 leftSide = clip(c, {10, 0, 3});
    EXPECT_LT(leftSide.x / leftSide.w, -0.1f);
    EXPECT_NEAR(glm::length(CameraMath::forward(c) - glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(CameraMath::right(c) - glm::vec3(0, 0, -1)), 0.0f, 1e-5f);
}

TEST(CameraMath, LookRotationSurvivesDegenerateDirections) {
    // A zero direction cannot be normalised, so it must give a rotation that leaves +z alone.
    // Straight down is parallel to the up axis, where a cross product with up vanishes, yet +z
    // must still turn onto -y.
    const glm::quat none = CameraMath::lookRotation({0, 0, 0});
    EXPECT_NEAR(glm::length(none * glm::vec3(0, 0, 1) - glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
    const glm::quat down = CameraMath::lookRotation({0, -1, 0});
    EXPECT_NEAR(glm::length(down * glm::vec3(0, 0, 1) - glm::vec3(0, -1, 0)), 0.0f, 1e-5f);
}

// The renderer culls counter-clockwise screen triangles; every outward face of a mesh seen from
// the camera must come out clockwise after projection.
TEST(CameraMath, OutwardFacesAreClockwiseOnScreen) {
    const Camera c = battleCamera();
    const glm::mat4 vp = CameraMath::viewProjection(c, 1.0f);
    const glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(0, 8, 0));
    const MeshData cube = MeshFactory::build(MeshKind::Cube);
    int facing = 0;
    for (std::size_t i = 0; i < cube.indices.size(); i += 3) {
        glm::vec2 s[3];
        glm::vec3 world[3];
        for (int k = 0; k < 3; ++k) {
            world[k] = glm::vec3(model * glm::vec4(cube.vertices[cube.indices[i + k]].position, 1));
            const glm::vec4 p = vp * glm::vec4(world[k], 1.0f);
            s[k] = glm::vec2(p) / p.w;
        }
        const glm::vec3 normal = cube.vertices[cube.indices[i]].normal;
        // With perspective, facing depends on the line from the face to the camera, not on the
        // view direction. The model matrix only translates, so the normal can be used as it is.
        const bool towardsCamera = glm::dot(normal, c.position - world[0]) > 0.0f;
        // Twice the signed area with y up: negative is clockwise. The points (0,0), (0,1), (1,0)
        // give 0 * 0 - 1 * 1 = -1.
        const float signedArea =
            (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
        if (towardsCamera) {
            ++facing;
            EXPECT_LT(signedArea, 0.0f) << "triangle " << i / 3;
        } else {
            EXPECT_GT(signedArea, 0.0f) << "triangle " << i / 3;
        }
    }
    // Without this, a mesh with no triangles or none facing the camera would pass unnoticed.
    EXPECT_GT(facing, 0);
}

}  // namespace
}  // namespace sl::frontend
