#pragma once

#include <vector>

#include "engine/System.h"

namespace sl {

class Camera;

// The cameras that are enabled on active objects, so that finding the main one stays cheap.
class CameraSystem : public System {
public:
    const std::vector<Camera*>& cameras() const { return cameras_; }
    void add(Camera& camera);
    void remove(Camera& camera);

private:
    std::vector<Camera*> cameras_;
};

}  // namespace sl
