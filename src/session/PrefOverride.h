#pragma once

#include <cstdint>
#include <string>

namespace sl {

// One --pref-int / --pref-float / --pref-string flag, applied in command-line order.
struct PrefOverride {
    enum class Kind { Int, Float, String };
    Kind kind = Kind::String;
    std::string key;
    std::int32_t intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

}  // namespace sl
