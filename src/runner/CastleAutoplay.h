#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/AutoplayHook.h"

namespace sl {

class EventSystem;

// Plays the player's side of a castle battle through clicks: keeps a few gold miners while there
// is gold to dig, trains a mix of the unlocked kinds with the rest, holds the castle while behind
// and attacks once clearly ahead or when the enemy is at the gate. New units wait at the gate for
// an order, so while attacking it sends each new group on with Defend and then Attack.
class CastleAutoplay : public AutoplayHook {
public:
    static constexpr const char* kBattleScene = "Castle";
    static constexpr int kSettleFrames = 30;
    static constexpr float kDecisionSeconds = 0.5f;
    static constexpr std::int32_t kMiners = 4;
    static constexpr std::int32_t kQueueLength = 2;
    // Attack when the fighting units outnumber the opponent's by this many, and are at least
    // kArmyToAttack; fall back when they no longer outnumber them.
    static constexpr std::int32_t kLeadToAttack = 3;
    static constexpr std::int32_t kArmyToAttack = 6;
    // While attacking, this many new units waiting at the gate are sent after the others.
    static constexpr std::int32_t kWave = 3;
    // An enemy this near the player's gate is at the castle: units waiting there are no defence
    // (only an order sets them off), so the side attacks.
    static constexpr float kAtTheGate = 40;
    // A kill objective with no enemy unit left for this long cannot be reached (the opponent has
    // no gold to train with): the battle is given up, as a player would, to be played again.
    static constexpr float kGiveUpSeconds = 60;

    struct Counts {
        std::int32_t miners = 0;    // the player's collectors at work
        std::int32_t fighters = 0;  // the player's other units
        std::int32_t waiting = 0;   // fighters still without an order, at the gate
        std::int32_t enemies = 0;
        std::int32_t enemiesAtTheGate = 0;  // within kAtTheGate of the player's gate
    };
    // Regroup: Defend now and Attack at the next decision (the Attack button is off while
    // attacking), which sends the waiting units on.
    enum class Order { Keep, Attack, Defend, Regroup };
    // What the side should be ordered to do now, from its counts and its current tactic.
    static Order Decide(const Counts& counts, bool attacking);
    // Which row to train next from the unlocked rows 0 … rows - 1 (row 0 digs gold), or -1: a
    // miner while fewer than kMiners work and gold lies about, else the fighting rows in turn.
    static std::int32_t NextRow(std::int32_t rows, std::int32_t minersWanted, bool goldLeft,
                                std::int32_t turn);

    void sceneLoaded(World& world, const std::string& scene) override;
    void beforeFrame(World& world, ScriptedInput& input) override;

private:
    void decide(World& world, EventSystem& events);
    bool givesUp(World& world, const Counts& counts);

    bool active_ = false;
    int frames_ = 0;
    float nextDecision_ = 0;
    std::int32_t turn_ = 0;
    std::int32_t trained_ = 0;
    std::int32_t minersOrdered_ = 0;
    bool reported_ = false;
    bool regrouping_ = false;
    float enemylessSince_ = -1;  // scene time since which the opponent has had no unit
    bool surrendered_ = false;
};

// Runs the formation player in "Game", the castle player in "Castle" and the campaign player on
// the map and in the tutorial.
class GameAutoplay : public AutoplayHook {
public:
    GameAutoplay();
    ~GameAutoplay() override;
    void sceneLoaded(World& world, const std::string& scene) override;
    void beforeFrame(World& world, ScriptedInput& input) override;

private:
    std::vector<std::unique_ptr<AutoplayHook>> players_;
};

}  // namespace sl
