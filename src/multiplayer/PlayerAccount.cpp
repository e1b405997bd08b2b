/*
 * Works out the next gold and charge values without touching an account; addIncrement() and
 * chargeBomb() store the results.
 */
#include "multiplayer/PlayerAccount.h"

namespace sl {

float PlayerAccount::nextGold(float gold, std::int32_t addGold, float maxGold) {
    if (gold >= maxGold)
        return gold;
    const float sum = gold + static_cast<float>(addGold);
    return sum > maxGold ? maxGold : sum;
}

float PlayerAccount::nextCharge(float progress, float dt, float speed) {
    // The last step may pass 1 (0.9 + 0.2 = 1.1); the next call returns exactly 1.
    if (progress < 1)
        return progress + dt * speed;
    return 1;
}

}  // namespace sl
