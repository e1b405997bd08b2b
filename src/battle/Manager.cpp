#include "battle/Manager.h"

namespace sl {}  // namespace sl
