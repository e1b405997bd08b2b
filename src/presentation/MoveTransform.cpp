/*
 * Scales the velocity by frame time, so the frame rate does not matter.
 */
#include "presentation/MoveTransform.h"

#include "engine/World.h"

namespace sl {

void MoveTransform::update() {
    transform().translate(_direction * world().time().deltaTime);
}

}  // namespace sl
