#include "multiplayer/Mobile.h"

namespace sl {

bool Mobile::camEnabled = true;
bool Mobile::deployMode = false;
bool Mobile::selectionModeMove = false;

}  // namespace sl
