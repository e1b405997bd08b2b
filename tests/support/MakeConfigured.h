#pragma once

#include <functional>

#include "engine/GameObject.h"

namespace sl::test {

// Adds a component with its design-time fields set before it wakes, as a data file would.
template <class T>
T& makeConfigured(GameObject& object, const std::function<void(T&)>& configure = {}) {
    const bool wasActive = object.activeSelf();
    object.setActive(false);
    T& component = object.addComponent<T>();
    if (configure)
        configure(component);
    object.setActive(wasActive);
    return component;
}

}  // namespace sl::test
