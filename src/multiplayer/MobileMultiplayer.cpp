#include "multiplayer/MobileMultiplayer.h"

namespace sl {

bool MobileMultiplayer::camEnabled = true;
bool MobileMultiplayer::deployMode = false;
bool MobileMultiplayer::selectionModeMove = false;

}  // namespace sl
