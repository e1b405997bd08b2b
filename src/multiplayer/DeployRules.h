#pragma once

namespace sl {

// Where a player may put a unit when deployment is kept to the own half. The half is told by the
// sign of the player object's x; a strip of 2 on either side of x = 0 belongs to nobody.
class DeployRules {
public:
    static constexpr float kMargin = 2.0f;

    // True when a unit may be placed at x by a player whose object stands at playerX.
    static bool onOwnHalf(float playerX, float x);
    // Which deploy warning a refused tap at x shows: 2 for a player on the negative half, 1 for
    // one on the positive half, 0 for none (a tap on the own side, or a player at exactly 0).
    static int wrongSideWarning(float playerX, float x);
};

}  // namespace sl
