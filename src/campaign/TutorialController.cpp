#include "campaign/TutorialController.h"

namespace sl {}  // namespace sl
