/*
 * Turns the state of a running castle battle into at most one button click per decision.
 * beforeFrame gates the work on scene, pending input, settling and a timer; decide then counts
 * both sides and tries surrender, a pending regroup, a new tactic and training, in that order.
 * Decide and NextRow are pure functions of their arguments, so the rules can be checked without a
 * world. GameAutoplay forwards scene loads and frames to its three players.
 */
#include "runner/CastleAutoplay.h"

#include <algorithm>

#include "battle/Manager.h"
#include "campaign/LocationInfo.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/RectTransform.h"
#include "engine/ScriptedInput.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "model/GameModel.h"
#include "presentation/PlayerCastleVisuals.h"
#include "production/CharacterManager.h"
#include "runner/CampaignAutoplay.h"
#include "runner/FormationAutoplay.h"
#include "units/Character.h"

namespace sl {

// The order of the tests matters. With 6 enemies, 9 fighters attack and 8 keep waiting; once
// attacking, the side falls back only below 6, so small losses do not flip the tactic back and
// forth.
CastleAutoplay::Order CastleAutoplay::Decide(const Counts& counts, bool attacking) {
    const bool atTheGate = counts.enemiesAtTheGate > 0;
    if (!attacking && counts.fighters >= kArmyToAttack &&
        counts.fighters >= counts.enemies + kLeadToAttack)
        return Order::Attack;
    // Being outnumbered does not matter here: one waiting unit is enough to order the attack.
    if (!attacking && atTheGate && counts.waiting > 0)
        return Order::Attack;
    // An enemy at the gate blocks the retreat, which the rule above could otherwise undo at the
    // next decision.
    if (attacking && counts.fighters < counts.enemies && !atTheGate)
        return Order::Defend;
    if (attacking && counts.waiting >= kWave)
        return Order::Regroup;
    return Order::Keep;
}

std::int32_t CastleAutoplay::NextRow(std::int32_t rows, std::int32_t minersWanted, bool goldLeft,
                                     std::int32_t turn) {
    if (rows <= 0)
        return -1;
    if (goldLeft && minersWanted > 0)
        return 0;
    // Also keeps the modulo below from dividing by zero. With only the digging row unlocked and no
    // gold left, nothing is trained.
    if (rows == 1)
        return goldLeft ? 0 : -1;
    // Skips row 0: with 4 rows, turns 0, 1, 2, 3 give rows 1, 2, 3, 1.
    return 1 + turn % (rows - 1);
}

void CastleAutoplay::sceneLoaded(World& world, const std::string& scene) {
    (void)world;
    active_ = scene == kBattleScene;
    frames_ = 0;
    nextDecision_ = 0;
    turn_ = 0;
    trained_ = 0;
    minersOrdered_ = 0;
    reported_ = false;
    regrouping_ = false;
    enemylessSince_ = -1;
    surrendered_ = false;
}

void CastleAutoplay::beforeFrame(World& world, ScriptedInput& input) {
    EventSystem& events = world.system<EventSystem>();
    if (!active_ || !input.done() || events.clicking())
        return;
    // Only frames that got past the test above count towards settling.
    if (frames_ < kSettleFrames) {
        ++frames_;
        return;
    }
    if (Manager::gameOver || Manager::victory) {
        if (!reported_) {
            reported_ = true;
            world.log().info("autoplay: castle battle " +
                             std::string(Manager::victory ? "won" : "lost") + ", " +
                             std::to_string(trained_) + " units trained");
        }
        return;
    }
    const double now = world.time().timeSinceLevelLoad;
    if (now < nextDecision_)
        return;
    nextDecision_ = static_cast<float>(now) + kDecisionSeconds;
    decide(world, events);
}

// Each click returns at once, so the next step is chosen from fresh counts at a later decision.
void CastleAutoplay::decide(World& world, EventSystem& events) {
    CharacterManager* production = CharacterManager::Instance.get();
    if (!production)
        return;
    Counts counts;
    if (GameModel::PlayerTroops) {
        for (const ObjectRef& unit : *GameModel::PlayerTroops) {
            const GameObject* o = unit.get();
            const Character* c = o ? o->getComponent<Character>() : nullptr;
            if (!c)
                continue;
            // A collector that is attacking counts as a fighter, so a replacement miner may be
            // trained for it.
            if (c->_goldCollector && c->currentStep() != &Character::ActionAttack) {
                ++counts.miners;
            } else {
                ++counts.fighters;
                if (c->currentStep() == &Character::ActionNoAction)
                    ++counts.waiting;
            }
        }
    }
    const PlayerCastleVisuals* castle = PlayerCastleVisuals::Instance.get();
    // Without a gate, enemiesAtTheGate stays 0 and the gate rules never apply.
    const Transform* gate = castle ? castle->GatePosPlayer.transform() : nullptr;
    if (GameModel::EnemyTroops) {
        for (const ObjectRef& unit : *GameModel::EnemyTroops) {
            const GameObject* o = unit.get();
            if (!o)
                continue;
            ++counts.enemies;
            if (gate && math::distance(o->transform().position(), gate->position()) < kAtTheGate)
                ++counts.enemiesAtTheGate;
        }
    }

    // Must run at each decision, even when it returns false, because it also keeps the enemyless
    // timer.
    if (givesUp(world, counts)) {
        world.log().info("autoplay: no enemy left to kill, surrendering");
        events.click(world, "Surrender button");
        surrendered_ = true;
        return;
    }

    // Orders first: a click a decision.
    const bool attacking = GameModel::PlayerTactic == TacticTypes::Attack;
    // Second half of Regroup. The flag is cleared first, so if the click is not possible the
    // normal rules take over.
    if (regrouping_) {
        regrouping_ = false;
        if (!attacking && world.find("Attack button")) {
            events.click(world, "Attack button");
            return;
        }
    }
    const Order order = Decide(counts, attacking);
    if (order == Order::Attack && world.find("Attack button")) {
        events.click(world, "Attack button");
        return;
    }
    if ((order == Order::Defend || order == Order::Regroup) && world.find("Defend button")) {
        events.click(world, "Defend button");
        regrouping_ = order == Order::Regroup;
        return;
    }

    // Training comes last, reached when no order was clicked.
    if (static_cast<std::int32_t>(production->buildQueue.size()) >= kQueueLength)
        return;
    const std::int32_t rows = std::min<std::int32_t>(
        static_cast<std::int32_t>(production->troops.size()),
        GameModel::LocationInfo ? GameModel::LocationInfo->PlayerAvailableUnitTypes() : 0);
    const bool goldLeft = GameModel::GoldResources && !GameModel::GoldResources->empty();
    std::int32_t queuedMiners = 0;
    for (std::int32_t row : production->buildQueue)
        queuedMiners += row == 0 ? 1 : 0;
    // Miners still in the queue count too: with 2 at work and 1 queued, 1 more is wanted.
    const std::int32_t row = NextRow(rows, kMiners - counts.miners - queuedMiners, goldLeft, turn_);
    if (row < 0)
        return;
    const Troop& troop = production->troops[static_cast<std::size_t>(row)];
    if (GameModel::Gold < troop.troopCosts)
        return;  // wait for the gold rather than be refused
    GameObject* button = troop.button.get();
    const RectTransform* rect = button ? button->getComponent<RectTransform>() : nullptr;
    if (!rect || !button->activeInHierarchy())
        return;
    // The turn moves on only after a successful click on a fighting row, so a row that was too
    // dear is tried again and miners do not use up a turn.
    if (events.clickAt(world, rect->worldRect().center())) {
        ++trained_;
        if (row != 0)
            ++turn_;
    }
}

bool CastleAutoplay::givesUp(World& world, const Counts& counts) {
    const float now = static_cast<float>(world.time().timeSinceLevelLoad);
    if (counts.enemies > 0) {
        enemylessSince_ = -1;
        return false;
    }
    // Starts the clock at the first decision without enemies: if that is at 100 s, giving up is
    // possible from 160 s. Any enemy seen resets it to -1.
    if (enemylessSince_ < 0)
        enemylessSince_ = now;
    const Manager* manager = Manager::Instance.get();
    return !surrendered_ && manager && manager->killEnemies >= 1 &&
           Manager::enemiesKilled < manager->killEnemies &&
           now - enemylessSince_ >= kGiveUpSeconds && world.find("Surrender button");
}

GameAutoplay::GameAutoplay() {
    players_.push_back(std::make_unique<FormationAutoplay>());
    players_.push_back(std::make_unique<CastleAutoplay>());
    players_.push_back(std::make_unique<CampaignAutoplay>());
}

GameAutoplay::~GameAutoplay() = default;

void GameAutoplay::sceneLoaded(World& world, const std::string& scene) {
    for (auto& player : players_)
        player->sceneLoaded(world, scene);
}

void GameAutoplay::beforeFrame(World& world, ScriptedInput& input) {
    for (auto& player : players_)
        player->beforeFrame(world, input);
}

}  // namespace sl
