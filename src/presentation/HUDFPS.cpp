#include "presentation/HUDFPS.h"

namespace sl {

float HUDFPS::fps = 0;

}  // namespace sl
