#include "runner/AutoplayHook.h"

namespace sl {

std::unique_ptr<AutoplayHook> AutoplayHook::create() {
    return std::make_unique<AutoplayHook>();
}

}  // namespace sl
