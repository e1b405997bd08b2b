#include "multiplayer/Mobile.h"

namespace sl {}  // namespace sl
