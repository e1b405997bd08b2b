#pragma once

#include <stdexcept>
#include <string>

namespace sl {

// A failed Java lookup or call (no such class, field or method, or the method threw).
class JavaException : public std::runtime_error {
public:
    explicit JavaException(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace sl
