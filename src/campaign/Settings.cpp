#include "campaign/Settings.h"

namespace sl {

ObjectRef Settings::settingsMenuStatic;

}  // namespace sl
