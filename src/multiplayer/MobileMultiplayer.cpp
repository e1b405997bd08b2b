#include "multiplayer/MobileMultiplayer.h"

namespace sl {}  // namespace sl
