#pragma once

#include <stdexcept>

namespace sl {

// Thrown by a call that a shared pass must not make (creating or destroying objects, activating,
// enabling, making a system or a per-world state): those change what every thread reads, so the
// outcome would depend on how the pass was shared out. The world's step hands it on to its caller.
class SharedPassError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

}  // namespace sl
