#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>

namespace sl {

// A Java class as the interop layer knows it; id 0 is no class.
struct JavaClass {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(const JavaClass&, const JavaClass&) = default;
};

// A Java object reference; id 0 is null.
struct JavaObject {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(const JavaObject&, const JavaObject&) = default;
};

// A callable handed to Java as a java.lang.Runnable.
struct JavaRunnable {
    std::function<void()> run;
};

// One argument of a Java call.
using JavaValue = std::variant<std::string, JavaObject, JavaRunnable>;

}  // namespace sl
