#pragma once

#include <string_view>
#include <vector>

#include "platform/JavaValue.h"

namespace sl {

// The few Java calls the game makes. Every operation may be called from the game thread and from
// the UI thread, and throws JavaException when the class, field or method is missing.
class JavaInterop {
public:
    virtual ~JavaInterop() = default;

    virtual JavaClass findClass(std::string_view name) = 0;
    // A static field holding an object; a null field gives an empty handle.
    virtual JavaObject getStaticObjectField(JavaClass type, std::string_view field) = 0;
    virtual void callStatic(JavaClass type, std::string_view method,
                            const std::vector<JavaValue>& args) = 0;
    virtual void call(JavaObject object, std::string_view method,
                      const std::vector<JavaValue>& args) = 0;
};

}  // namespace sl
