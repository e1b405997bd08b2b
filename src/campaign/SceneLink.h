#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/TypeRegistry.h"

namespace sl {

// A button's way to another scene ("Campaign button" to the map, the map's way back).
class SceneLink : public Behaviour {
public:
    static constexpr const char* kTypeName = "SceneLink";
    static void reflect(TypeBuilder<SceneLink>& t) {
        t.field("_sceneName", &SceneLink::_sceneName);
        t.op("Open", &SceneLink::Open);
    }

    std::string _sceneName;

    void Open();
};

}  // namespace sl
