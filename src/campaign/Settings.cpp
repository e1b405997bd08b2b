#include "campaign/Settings.h"

namespace sl {}  // namespace sl
