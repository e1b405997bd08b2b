#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sl {

// Every key name the input system can report ("a", "7", "f11", "space", "escape", "left ctrl",
// "page up", "[", ...), for checking names that come from outside, such as a script's.
class KeyNameSet {
public:
    // In any case, as InputSource::setKey takes them.
    static bool contains(std::string_view name);
    static const std::vector<std::string>& all();
};

}  // namespace sl
