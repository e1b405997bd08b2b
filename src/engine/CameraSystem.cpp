/*
 * Keeps non-owning camera pointers in the order they were added, without duplicates; removing one
 * that is absent changes nothing.
 */
#include "engine/CameraSystem.h"

#include <algorithm>

namespace sl {

void CameraSystem::add(Camera& camera) {
    if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end())
        cameras_.push_back(&camera);
}

void CameraSystem::remove(Camera& camera) {
    cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), &camera), cameras_.end());
}

}  // namespace sl
