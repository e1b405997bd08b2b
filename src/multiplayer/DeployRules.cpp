/*
 * Tests a point against the margin on the player's side: with playerX -10, x -3 is allowed and x
 * -1 gives warning 2.
 */
#include "multiplayer/DeployRules.h"

namespace sl {

bool DeployRules::onOwnHalf(float playerX, float x) {
    return (playerX < 0 && x < -kMargin) || (playerX > 0 && x > kMargin);
}

int DeployRules::wrongSideWarning(float playerX, float x) {
    if (playerX < 0 && x > -kMargin)
        return 2;
    if (playerX > 0 && x < kMargin)
        return 1;
    return 0;
}

}  // namespace sl
