#pragma once

#include <array>
#include <cstdint>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "frontend/RenderFrame.h"

namespace sl::frontend {

// How finely a unit is drawn: its merged mesh with every round shape smooth, its merged mesh cut
// coarsely, or a camera-facing picture of it (an impostor).
enum class UnitDetail : std::uint8_t { Full, Coarse, Impostor };

// Level of detail by size on the screen, and whether a unit's bounding sphere is in view at all,
// for one camera and drawable.
class UnitLod {
public:
    // Pixels across a unit's bounding sphere below which it is a picture (in the battle's usual
    // view a unit is some 40 to 60 pixels across), and the radius in pixels of its biggest round
    // part from which it is drawn finely: the part-by-part drawing's own rule for that part, so
    // no unit is ever cut more coarsely than its parts were.
    static constexpr float kImpostorPixels = 32.0f;
    static constexpr float kFullRoundPixels = 14.0f;

    UnitLod(const Camera& camera, int drawableWidth, int drawableHeight);

    float pixelsAcross(const glm::vec3& centre, float radius) const;
    bool visible(const glm::vec3& centre, float radius) const;
    static UnitDetail detailFor(float pixelsAcross, float roundRadiusPixels);

private:
    glm::vec3 _position;
    glm::vec3 _forward;
    float _near;
    float _pixelsPerUnit;  // at one unit's depth; for an orthographic view at any depth
    bool _orthographic;
    std::array<glm::vec4, 6> _planes{};  // inside where dot(plane, (p, 1)) >= 0
};

}  // namespace sl::frontend
