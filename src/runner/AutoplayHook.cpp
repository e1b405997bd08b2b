/*
 * Creates the autoplay hook as a GameAutoplay owned by the caller.
 */
#include "runner/AutoplayHook.h"

#include "runner/CastleAutoplay.h"

namespace sl {

std::unique_ptr<AutoplayHook> AutoplayHook::create() {
    return std::make_unique<GameAutoplay>();
}

}  // namespace sl
