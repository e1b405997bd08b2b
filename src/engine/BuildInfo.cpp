#include "engine/BuildInfo.h"

namespace sl {

// version() and commit() are in the source the build writes (cmake/BuildVersion.cmake).
std::string BuildInfo::line() {
    std::string out = "Siegeline ";
    out += version();
    out += " (";
    out += commit();
    out += ')';
    return out;
}

}  // namespace sl
