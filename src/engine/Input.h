#pragma once

// Input is reached as world.system<InputSystem>(); this name is kept for code that includes it.
#include "engine/InputSystem.h"
