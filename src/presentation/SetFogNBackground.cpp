#include "presentation/SetFogNBackground.h"
