#pragma once

#include <cstdint>

namespace sl {

// One player's gold and bomb charge. The player's own device and the server both keep one by
// these rules, so that the server can tell what an honest client could have paid for.
class PlayerAccount {
public:
    struct Rules {
        float maxGold = 0;
        std::int32_t addGold = 0;
        float bombLoadingSpeed = 0;  // fraction of a full charge per second
    };

    PlayerAccount() = default;
    PlayerAccount(Rules rules, float startGold) : rules_(rules), gold_(startGold) {}

    // Gold after one increment: addGold more, never above maxGold; gold at or above the cap stays.
    static float nextGold(float gold, std::int32_t addGold, float maxGold);
    // Charge after dt seconds: below a full charge it grows by dt x speed, a full one reads 1.
    static float nextCharge(float progress, float dt, float speed);

    const Rules& rules() const { return rules_; }
    float gold() const { return gold_; }
    float bombProgress() const { return bombProgress_; }
    bool bombReady() const { return bombProgress_ >= 1; }
    bool canAfford(std::int32_t cost) const { return gold_ >= static_cast<float>(cost); }

    void addIncrement() { gold_ = nextGold(gold_, rules_.addGold, rules_.maxGold); }
    void chargeBomb(float dt) {
        bombProgress_ = nextCharge(bombProgress_, dt, rules_.bombLoadingSpeed);
    }
    void spend(std::int32_t cost) { gold_ -= static_cast<float>(cost); }
    void useBomb() { bombProgress_ = 0; }

private:
    Rules rules_;
    float gold_ = 0;
    float bombProgress_ = 0;
};

}  // namespace sl
