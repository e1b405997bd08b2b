/*
 * Builds the world matrix for a unit mesh: scaled first, then offset, then transformed.
 */
#include "engine/MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Transform.h"

namespace sl {

glm::mat4 MeshRenderer::localToWorldMatrix() const {
    glm::mat4 m = transform().localToWorldMatrix();
    m = glm::translate(m, offset);
    return glm::scale(m, size);
}

}  // namespace sl
