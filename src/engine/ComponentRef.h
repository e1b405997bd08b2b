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
        const ObjectRef::Found found = object_.lookup();
        if (!found.object)
            return nullptr;
        // Found on this very object before, and no component of it has been destroyed since. The
        // cache is kept per world: versions never repeat within a world, and only the id's own
        // world answers the look-up above.
        if (cachedVersion_ != 0 && found.componentsVersion == cachedVersion_)
            return cached_;
        cached_ = static_cast<T*>(found.object->componentBySerial(serial_));
        cachedVersion_ = found.componentsVersion;
        return cached_;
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
    mutable T* cached_ = nullptr;
    mutable std::uint64_t cachedVersion_ = 0;  // 0: nothing cached
};

}  // namespace sl
