/*
 * Scales the rates by frame time, so the spin ignores frame rate.
 */
#include "presentation/RotateTransformLocal.h"

#include "engine/World.h"

namespace sl {

void RotateTransformLocal::update() {
    transform().rotate(_rotation * world().time().deltaTime);
}

}  // namespace sl
