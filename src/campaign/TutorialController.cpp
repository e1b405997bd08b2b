#include "campaign/TutorialController.h"

namespace sl {

std::int32_t TutorialController::TrainedGoldMiners = 0;
std::int32_t TutorialController::TrainedSoldiers = 0;

}  // namespace sl
