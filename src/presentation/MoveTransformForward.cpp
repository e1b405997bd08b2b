#include "presentation/MoveTransformForward.h"
