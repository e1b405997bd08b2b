#include "battle/Manager.h"

namespace sl {

Ref<Manager> Manager::Instance;
std::int32_t Manager::enemiesKilled = 0;
bool Manager::gameOver = false;
bool Manager::victory = false;
ObjectRef Manager::StartMenu;

}  // namespace sl
