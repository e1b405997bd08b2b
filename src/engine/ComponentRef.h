#pragma once

#include <cstdint>

#include "engine/GameObject.h"
#include "engine/ObjectRef.h"

namespace sl {

// A reference to one component on a scene object; reads as nullptr once either is gone.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* component) {
        if (component) {
            object_ = ObjectRef(&component->gameObject());
            serial_ = component->serial();
        }
    }

    T* get() const {
        GameObject* object = object_.get();
        if (!object)
            return nullptr;
        return static_cast<T*>(object->componentBySerial(serial_, hint_));
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectRef object() const { return object_; }
    void reset() { *this = Ref(); }
    friend bool operator==(const Ref& a, const Ref& b) {
        return a.object_ == b.object_ && a.serial_ == b.serial_;
    }

private:
    ObjectRef object_;
    std::uint64_t serial_ = 0;
    mutable std::uint32_t hint_ = 0;  // where the component was last found on its object
};

}  // namespace sl
