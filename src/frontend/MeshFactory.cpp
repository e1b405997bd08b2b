/*
 * Generates the vertices and triangle indices of the built-in shapes around a local origin.
 * MeshFactory::build turns the detail level into cut counts and calls one shape function, which
 * feeds corners to its own MeshBuilder and takes the finished mesh from it. The builder derives
 * the winding from the normals, so correct normals are what a shape has to supply. Smooth bodies
 * share vertices between neighbouring faces, while sharp edges, such as a cylinder's rim, have
 * separate vertices with a normal for each side.
 */
#include "frontend/MeshFactory.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace sl::frontend {
namespace {

struct Cuts {
    int segments;  // around
    int rings;     // pole to pole, even
};

// A full sphere has 24 * 16 = 384 quads, a low one 8 * 4 = 32. The ring count has to be even,
// because a capsule is split at rings / 2.
constexpr Cuts cutsFor(MeshDetail detail) {
    return detail == MeshDetail::Full ? Cuts{24, 16} : Cuts{8, 4};
}

class MeshBuilder {
public:
    // Returns the new vertex's index for use in triangle and quad. The normal may have any length
    // except zero, which cannot be normalised.
    std::uint32_t vertex(const glm::vec3& position, const glm::vec3& normal) {
        _mesh.vertices.push_back({position, glm::normalize(normal)});
        return static_cast<std::uint32_t>(_mesh.vertices.size() - 1);
    }

    // Orders the corners so that the face turns the way its vertex normals point; the shapes
    // below then need no care about which way round they list corners.
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto& v = _mesh.vertices;
        // The length of this cross product is twice the triangle's area, so a value near zero
        // means there is no face to draw.
        const glm::vec3 face =
            glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
        if (glm::length(face) < 1e-9f) {
            return;  // collapsed triangle at a pole
        }
        const glm::vec3 outward = v[a].normal + v[b].normal + v[c].normal;
        // In plane, the first corners (-5,0,-5), (5,0,-5), (5,0,5) give a face of (0,-100,0)
        // against normals pointing up; the dot product is negative, so b and c are swapped.
        if (glm::dot(face, outward) < 0.0f) {
            std::swap(b, c);
        }
        _mesh.indices.insert(_mesh.indices.end(), {a, b, c});
    }

    // The corners have to follow the outline in either direction, because the split runs from a to
    // c; a crossed order would make the halves overlap.
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }

    // Moves the mesh out, so it has to be the last call on a builder.
    MeshData take() { return std::move(_mesh); }

private:
    MeshData _mesh;
};

// A point on a level circle: angle 0 lies on +x, a quarter turn on +z. The shapes also use it for
// normals.
glm::vec3 around(float angle, float radius, float y) {
    return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

// Each of the 6 faces has 4 vertices of its own, 24 in total, since a shared corner could hold
// just one normal.
MeshData cube() {
    MeshBuilder b;
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            const glm::vec3 n = axes[axis] * sign;
            // The other two axes follow in a cycle: for y they are z and x.
            const glm::vec3 u = axes[(axis + 1) % 3];
            const glm::vec3 v = axes[(axis + 2) % 3];
            const glm::vec3 c = n * 0.5f;
            b.quad(b.vertex(c - 0.5f * u - 0.5f * v, n), b.vertex(c + 0.5f * u - 0.5f * v, n),
                   b.vertex(c + 0.5f * u + 0.5f * v, n), b.vertex(c - 0.5f * u + 0.5f * v, n));
        }
    }
    return b.take();
}

// Latitude rings of a sphere of radius 0.5; a capsule pushes the two halves apart by `stretch`.
MeshData roundBody(float stretch, Cuts cuts) {
    const int segments = cuts.segments;
    const int ringCount = cuts.rings;
    MeshBuilder b;
    const float pi = glm::pi<float>();
    std::vector<std::uint32_t> previous;
    const int rings = stretch > 0.0f ? ringCount + 1 : ringCount;  // a capsule repeats the equator
    for (int r = 0; r <= rings; ++r) {
        int ring = r;
        float offset = 0.0f;
        if (stretch > 0.0f) {
            const int half = ringCount / 2;
            // With 16 rings, r = 8 and r = 9 both give ring 8, the first shifted up and the second
            // down. The quads between them form the capsule's straight side, and the later rings
            // continue one behind r.
            ring = r <= half ? r : r - 1;
            offset = r <= half ? stretch : -stretch;
        }
        const float polar = pi * static_cast<float>(ring) / ringCount;  // 0 at the top
        std::vector<std::uint32_t> current;
        // The last vertex repeats the first one's place, so the quads below can use s + 1 without
        // wrapping round.
        for (int s = 0; s <= segments; ++s) {
            const float azimuth = 2.0f * pi * static_cast<float>(s) / segments;
            const glm::vec3 n = around(azimuth, std::sin(polar), std::cos(polar));
            current.push_back(b.vertex(n * 0.5f + glm::vec3(0, offset, 0), n));
        }
        if (!previous.empty()) {
            for (int s = 0; s < segments; ++s) {
                b.quad(previous[s], previous[s + 1], current[s + 1], current[s]);
            }
        }
        previous = std::move(current);
    }
    return b.take();
}

// A fan around a centre vertex. The rim has its own vertices with the flat normal, so the cap does
// not shade into the side.
void disc(MeshBuilder& b, float y, float radius, const glm::vec3& normal, int segments) {
    const float pi = glm::pi<float>();
    const std::uint32_t centre = b.vertex({0, y, 0}, normal);
    std::vector<std::uint32_t> rim;
    for (int s = 0; s <= segments; ++s) {
        rim.push_back(b.vertex(around(2.0f * pi * s / segments, radius, y), normal));
    }
    for (int s = 0; s < segments; ++s) {
        b.triangle(centre, rim[s], rim[s + 1]);
    }
}

MeshData cylinder(Cuts cuts) {
    const int segments = cuts.segments;
    MeshBuilder b;
    const float pi = glm::pi<float>();
    for (int s = 0; s < segments; ++s) {
        const float a0 = 2.0f * pi * s / segments;
        const float a1 = 2.0f * pi * (s + 1) / segments;
        const glm::vec3 n0 = around(a0, 1.0f, 0.0f);
        const glm::vec3 n1 = around(a1, 1.0f, 0.0f);
        // The side's normals are level, and neighbouring quads repeat the same normal at their
        // common edge, so it still looks smooth.
        b.quad(b.vertex(around(a0, 0.5f, -1.0f), n0), b.vertex(around(a1, 0.5f, -1.0f), n1),
               b.vertex(around(a1, 0.5f, 1.0f), n1), b.vertex(around(a0, 0.5f, 1.0f), n0));
    }
    disc(b, 1.0f, 0.5f, {0, 1, 0}, segments);
    disc(b, -1.0f, 0.5f, {0, -1, 0}, segments);
    return b.take();
}

MeshData cone(Cuts cuts) {
    const int segments = cuts.segments;
    MeshBuilder b;
    const float pi = glm::pi<float>();
    const float radius = 0.5f;
    const float height = 1.0f;
    for (int s = 0; s < segments; ++s) {
        const float a0 = 2.0f * pi * s / segments;
        const float a1 = 2.0f * pi * (s + 1) / segments;
        const float mid = 0.5f * (a0 + a1);
        // Perpendicular to the slant, which goes inwards by radius while rising by height: (-0.5,
        // 1) · (1, 0.5) = 0. The vertex call brings it to unit length.
        auto slope = [&](float a) { return around(a, height, radius); };
        b.triangle(b.vertex(around(a0, radius, 0.0f), slope(a0)),
                   b.vertex(around(a1, radius, 0.0f), slope(a1)),
                   b.vertex({0, height, 0}, slope(mid)));
    }
    disc(b, 0.0f, radius, {0, -1, 0}, segments);
    return b.take();
}

MeshData plane() {
    MeshBuilder b;
    const glm::vec3 n(0, 1, 0);
    b.quad(b.vertex({-5, 0, -5}, n), b.vertex({5, 0, -5}, n), b.vertex({5, 0, 5}, n),
           b.vertex({-5, 0, 5}, n));
    return b.take();
}

MeshData quad() {
    // Faces the camera, which looks along +z, so its front is -z.
    MeshBuilder b;
    const glm::vec3 n(0, 0, -1);
    b.quad(b.vertex({-0.5f, -0.5f, 0}, n), b.vertex({0.5f, -0.5f, 0}, n),
           b.vertex({0.5f, 0.5f, 0}, n), b.vertex({-0.5f, 0.5f, 0}, n));
    return b.take();
}

}  // namespace

// Detail affects just the round shapes; the cube, plane and quad come out the same at both levels.
// InstanceBatcher matches this by keeping those kinds at full detail.
MeshData MeshFactory::build(MeshKind kind, MeshDetail detail) {
    const Cuts cuts = cutsFor(detail);
    switch (kind) {
        case MeshKind::Cube:
            return cube();
        case MeshKind::Sphere:
            return roundBody(0.0f, cuts);
        case MeshKind::Cylinder:
            return cylinder(cuts);
        case MeshKind::Cone:
            return cone(cuts);
        case MeshKind::Capsule:
            return roundBody(0.5f, cuts);
        case MeshKind::Plane:
            return plane();
        case MeshKind::Quad:
        case MeshKind::Particle:
            return quad();
    }
    // A value outside the enum gives an empty mesh.
    return {};
}

}  // namespace sl::frontend
