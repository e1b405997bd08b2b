#pragma once

#include <stdexcept>
#include <string>

namespace sl {

// A catalogue lookup of a kind without an entry, or before the catalogue was built: a programming
// error of the caller.
class UnitLookupError : public std::out_of_range {
public:
    explicit UnitLookupError(const std::string& what) : std::out_of_range(what) {}
};

}  // namespace sl
