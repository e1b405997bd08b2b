/*
 * Swaps libasound's error printer for one that discards each line while the object lives; in
 * builds without ALSA both ends of that lifetime do nothing.
 */
#include "frontend/QuietAlsa.h"

#ifdef SIEGELINE_HAS_ALSA
#include <alsa/asoundlib.h>
#endif

namespace sl::frontend {

#ifdef SIEGELINE_HAS_ALSA
namespace {

void dropLine(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

QuietAlsa::QuietAlsa() {
    snd_lib_error_set_handler(&dropLine);
}

QuietAlsa::~QuietAlsa() {
    snd_lib_error_set_handler(nullptr);  // the library's own again
}
#else
QuietAlsa::QuietAlsa() = default;
QuietAlsa::~QuietAlsa() = default;
#endif

}  // namespace sl::frontend
