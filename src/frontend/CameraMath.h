#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "frontend/RenderFrame.h"

namespace sl::frontend {

// Camera matrices for the engine's left-handed world.
//
// The engine's world is left-handed (y up, +z forward, +x right); OpenGL's eye space is
// right-handed and looks down -z. The view matrix mirrors z after moving into camera space, so
// camera-forward (+z) becomes eye -z while +x stays right and +y up, and the usual GL perspective
// (clip z in -1..1) applies unchanged. The mirror also reverses the on-screen winding of every
// triangle, which is why the renderer treats clockwise triangles as front faces.
class CameraMath {
public:
    static glm::mat4 view(const Camera& camera);
    static glm::mat4 projection(const Camera& camera, float aspect);
    static glm::mat4 viewProjection(const Camera& camera, float aspect);

    // Rotation whose +z is `forward` and whose +y leans towards `up`, as the engine builds them.
    static glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});

    static glm::vec3 forward(const Camera& camera);
    static glm::vec3 right(const Camera& camera);
    static glm::vec3 up(const Camera& camera);
};

}  // namespace sl::frontend
