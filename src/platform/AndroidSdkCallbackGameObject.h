#pragma once

#include <string>

#include "engine/TypeRegistry.h"
#include "engine/World.h"

namespace sl {

// Receives the publisher SDK's callbacks that the game does not act on. The exit answer is
// handled by the quit dialog on the same object.
class AndroidSdkCallbackGameObject : public Behaviour {
public:
    static constexpr const char* kTypeName = "AndroidSdkCallbackGameObject";
    static void reflect(TypeBuilder<AndroidSdkCallbackGameObject>& t) {
        t.op("initCallback", &AndroidSdkCallbackGameObject::initCallback);
        t.op("showAdCallback", &AndroidSdkCallbackGameObject::showAdCallback);
        t.op("exitCallback", &AndroidSdkCallbackGameObject::exitCallback);
    }

    void initCallback(std::string jsonStringData);
    void showAdCallback(std::string jsonStringData);
    void exitCallback(std::string jsonStringData);
};

}  // namespace sl
