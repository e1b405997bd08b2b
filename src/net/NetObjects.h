#pragma once

#include <cstdint>

namespace sl {

class GameObject;

// Resolves object references carried in messages: a network identity to this peer's copy, and
// back.
class NetObjects {
public:
    virtual ~NetObjects() = default;
    virtual GameObject* findObject(std::uint32_t netId) const = 0;
    // 0 for nothing or an object that is not replicated.
    virtual std::uint32_t netIdOf(const GameObject* object) const = 0;
};

}  // namespace sl
