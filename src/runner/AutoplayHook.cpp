#include "runner/AutoplayHook.h"

#include "runner/FormationAutoplay.h"

namespace sl {

std::unique_ptr<AutoplayHook> AutoplayHook::create() {
    return std::make_unique<FormationAutoplay>();
}

}  // namespace sl
