#pragma once

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/MeshKind.h"
#include "engine/TypeRegistry.h"

namespace sl {

// A shape the window draws at its object's transform: `mesh` scaled by `size` and moved by `offset`
// (in the object's local frame), painted with the material. Disabling the component hides it.
class MeshRenderer : public Component {
public:
    static constexpr const char* kTypeName = "MeshRenderer";
    static void reflect(TypeBuilder<MeshRenderer>& t) {
        t.field("mesh", &MeshRenderer::mesh)
            .field("material", &MeshRenderer::material_)
            .field("offset", &MeshRenderer::offset)
            .field("size", &MeshRenderer::size);
    }

    MeshKind mesh = MeshKind::Cube;
    Vec3 offset{0, 0, 0};
    Vec3 size{1, 1, 1};

    Material material() const { return material_; }
    const Material& sharedMaterial() const { return material_; }  // without a copy
    void setMaterial(const Material& material) { material_ = material; }
    void setColor(Color color) { material_.color = color; }

    // Object space to world space for the unit mesh: the transform, then offset and size.
    glm::mat4 localToWorldMatrix() const;

private:
    Material material_;
};

}  // namespace sl
