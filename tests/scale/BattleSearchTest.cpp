#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "battle/Manager.h"
#include "engine/Animator.h"
#include "engine/PhysicsSystem.h"
#include "engine/WorkerPool.h"
#include "engine/World.h"
#include "game/GameTypes.h"
#include "model/GameModel.h"
#include "presentation/EnemyCastleVisuals.h"
#include "presentation/GameSounds.h"
#include "presentation/HUDFPS.h"
#include "presentation/PlayerCastleVisuals.h"
#include "units/Character.h"
#include "units/ShootEnergyBall.h"
#include "units/TargetSearchSystem.h"

namespace sl::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMaxFrames = 150 * 60;
constexpr std::array<const char*, 9> kKinds{"UnarmedKnight", "ShieldKnight", "Archer",
                                            "Goblin",        "Cavalry",      "Bot",
                                            "Giant",         "Wizard",       "BotAlien"};

// Runs its hook in update(), in its place among the units' updates, so what it does lands
// between their scans of the same frame.
class MidFrameHook : public Behaviour {
public:
    static constexpr const char* kTypeName = "MidFrameHook";
    std::function<void()> hook;
    void update() override {
        if (hook)
            hook();
    }
};

std::size_t liveEntries(const std::optional<TroopList>& list) {
    std::size_t n = 0;
    if (list) {
        for (const ObjectRef& e : *list)
            n += e.alive();
    }
    return n;
}

struct Outcome {
    std::vector<std::uint64_t> frames;  // a digest of every unit after each frame
    std::size_t playerLeft = 0;
    std::size_t enemyLeft = 0;
    std::size_t joined = 0;
    std::size_t contacts = 0;  // trigger overlaps (arrows in units) summed over the frames
    TargetSearchSystem::Counters scans;
    std::uint64_t sharedPasses = 0;
    std::vector<std::string> debugLines;  // with a listener that takes them
};

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    return (h ^ v) * 0x100000001B3ull;
}

std::uint64_t digest(const World& world) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const GameObject* o : world.objects()) {
        const Character* unit = o->destroyed() ? nullptr : o->getComponent<Character>();
        if (!unit)
            continue;
        const Vec3 p = o->transform().position();
        h = mix(h, o->id().slot);
        h = mix(h, unit->currentTarget.id().slot);
        h = mix(h, unit->currentTarget.id().generation);
        h = mix(h, std::bit_cast<std::uint32_t>(unit->lives));
        h = mix(h, std::bit_cast<std::uint32_t>(p.x));
        h = mix(h, std::bit_cast<std::uint32_t>(p.z));
        const Quat q = o->transform().rotation();
        h = mix(h, std::bit_cast<std::uint32_t>(q.w));
        h = mix(h, std::bit_cast<std::uint32_t>(q.y));
        for (const Animator* a : o->getComponentsInChildren<Animator>()) {
            h = mix(h, std::hash<std::string>{}(a->currentState()));
            h = mix(h, std::bit_cast<std::uint32_t>(a->normalizedTime()));
        }
    }
    if (const PhysicsSystem* physics = world.findSystem<PhysicsSystem>())
        h = mix(h, physics->contactCount());
    return mix(
        h, liveEntries(GameModel::PlayerAllUnits) * 7919 + liveEntries(GameModel::EnemyAllUnits));
}

// A random battle of `perSide` units a side on lattice spots (so equal distances are common),
// a few units of each side defending, places where ties and the keep-within-2 rule decide,
// energy-ball towers on the player's side, wizards summoning, and a hook that during the update
// pass now and then adds a unit, registers one twice, or destroys one without taking it off its
// list.
// With more than one worker, passes are shared out even over a few agents.
Outcome runBattle(std::uint32_t seed, int perSide, TargetSearch mode, unsigned workers = 1,
                  bool debugLines = false) {
    Outcome out;
    {
        World world(WorldOptions{SIEGELINE_ASSETS_DIR, seed});
        World::Scope scope(world);
        HUDFPS::fps = 60;  // wizards summon: skeletons join mid-battle
        registerGameTypes(world.types());
        world.types().add<MidFrameHook>();
        world.log().setStderrEnabled(false);
        if (debugLines) {
            world.log().addListener([&out](LogLevel level, std::string_view line) {
                if (level == LogLevel::Debug)
                    out.debugLines.emplace_back(line);
            });
        }
        world.time().fixedStep = kFrame;
        TargetSearchSystem& search = world.system<TargetSearchSystem>();
        search.setMode(mode);
        WorkerPool& pool = world.system<WorkerPool>();
        pool.setWorkers(workers);
        pool.setMinimumRange(4);
        GameModel::InitGame();
        std::mt19937 layout(seed);

        GameObject& playerCastle = world.createObject("Player castle");
        GameObject& playerDefence = world.createObject("Defence", &playerCastle.transform());
        playerDefence.transform().setPosition({0, 0, -30});
        playerCastle.addComponent<PlayerCastleVisuals>().DefensePosPlayer =
            ObjectRef(&playerDefence);
        GameObject& enemyCastle = world.createObject("Enemy castle");
        GameObject& enemyDefence = world.createObject("Defence", &enemyCastle.transform());
        enemyDefence.transform().setPosition({0, 0, 30});
        enemyCastle.addComponent<EnemyCastleVisuals>().DefensePosOpponent =
            ObjectRef(&enemyDefence);

        const auto spawn = [&](bool enemy, Vec3 at) -> Character* {
            const char* kind = kKinds[layout() % kKinds.size()];
            GameObject* unit = world.instantiate(std::string("Units/") + kind, at);
            if (!unit)
                return nullptr;
            Character* c = unit->getComponent<Character>();
            // One summoning of two skeletons now and then, not a growing horde.
            c->skeletonAmount = 2;
            c->newSkeletonsWaitTime = 20;
            c->damage *= 10;  // a short battle
            if (enemy) {
                c->SetIsEnemy();
                GameModel::AddEnemyTroop(&unit->transform());
            } else {
                GameModel::AddPlayerTroop(&unit->transform());
            }
            return c;
        };
        const auto spot = [&](bool enemy) {
            const float x = static_cast<float>(static_cast<int>(layout() % 24) - 12) * 2.0f;
            const float z = 10.0f + static_cast<float>(layout() % 10) * 2.0f;
            return Vec3(x, 0, enemy ? z : -z);
        };

        for (int i = 0; i < perSide; ++i) {
            spawn(false, spot(false));
            spawn(true, spot(true));
            if (i == perSide / 2) {
                auto& hook = world.createObject("hook").addComponent<MidFrameHook>();
                hook.hook = [&] {
                    const std::uint32_t roll = layout() % 240;
                    if (roll < 2) {
                        const bool enemy = roll == 1;
                        if (Character* c = spawn(enemy, spot(enemy))) {
                            c->DelayedAttackStart();
                            ++out.joined;
                        }
                    } else if (roll == 2 && !GameModel::EnemyAllUnits->empty()) {
                        GameModel::EnemyAllUnits->push_back(GameModel::EnemyAllUnits->front());
                    } else if (roll == 3) {
                        auto& list = *GameModel::PlayerAllUnits;
                        if (!list.empty()) {
                            if (GameObject* victim = list[layout() % list.size()].get())
                                world.destroy(*victim);
                        }
                    }
                };
            }
        }
        // Far from the main fight, units held in place for a while, where the subtle rules decide:
        // two enemies at one distance (the earlier registered must win), and an enemy at 3, one
        // at 1.5 and one at 1.0 in that order (the walk settles on the one at 1.5 and keeps it).
        std::vector<std::pair<Ref<NavAgent>, float>> held;
        const auto still = [&](bool enemy, const char* kind, Vec3 at) {
            GameObject* unit = world.instantiate(std::string("Units/") + kind, at);
            Character* c = unit->getComponent<Character>();
            NavAgent* agent = unit->getComponent<NavAgent>();
            held.emplace_back(agent, agent->speed());
            agent->setSpeed(0);
            if (enemy) {
                c->SetIsEnemy();
                GameModel::AddEnemyTroop(&unit->transform());
            } else {
                GameModel::AddPlayerTroop(&unit->transform());
            }
        };
        for (int g = 0; g < 4; ++g) {
            const Vec3 tie(120.0f + 20.0f * static_cast<float>(g), 0, -20);
            still(false, "UnarmedKnight", tie);
            const float side = g % 2 == 0 ? 2.0f : -2.0f;
            still(true, "Goblin", tie + Vec3(side, 0, 3));
            still(true, "Goblin", tie + Vec3(-side, 0, 3));
            const Vec3 keep(120.0f + 20.0f * static_cast<float>(g), 0, 20);
            still(false, "UnarmedKnight", keep);
            still(true, "Goblin", keep + Vec3(0, 0, -3));
            still(true, "Goblin", keep + Vec3(0, 0, 1.5f));
            still(true, "Goblin", keep + Vec3(1, 0, 0));
        }
        for (float x : {-12.0f, 12.0f}) {
            GameObject& tower = world.createObject("tower");
            tower.transform().setPosition({x, 0, -12});
            tower.addComponent<ShootEnergyBall>();
        }

        world.step(0);
        GameModel::OnPlayerSelectAttackInvoke();
        GameModel::OnOpponentSelectAttackInvoke();
        // Some hold a point near their castle instead, and wait for enemies to come within 25.
        for (const auto* list : {&GameModel::PlayerAllUnits, &GameModel::EnemyAllUnits}) {
            for (const ObjectRef& e : **list) {
                if (e.alive() && layout() % 8 == 0)
                    e->getComponent<Character>()->OnDefenseStart();
            }
        }
        for (int frame = 0; frame < kMaxFrames; ++frame) {
            if (frame == 20 * 60) {
                for (auto& [agent, speed] : held) {
                    if (NavAgent* a = agent.get())
                        a->setSpeed(speed);
                }
            }
            world.step(0);
            out.frames.push_back(digest(world));
            out.contacts += world.system<PhysicsSystem>().contactCount();
            if (liveEntries(GameModel::PlayerAllUnits) == 0 ||
                liveEntries(GameModel::EnemyAllUnits) == 0)
                break;
        }
        out.playerLeft = liveEntries(GameModel::PlayerAllUnits);
        out.enemyLeft = liveEntries(GameModel::EnemyAllUnits);
        out.scans = search.counters();
        out.sharedPasses = pool.sharedPasses();
    }
    return out;
}

class BattleSearch : public ::testing::TestWithParam<std::uint32_t> {};

// The same battle with the walk, with the index, and with both at every scan: every scan agrees
// and the three battles are the same frame for frame, to the same end.
TEST_P(BattleSearch, IndexedBattleIsTheLiteralBattle) {
    const std::uint32_t seed = GetParam();
    constexpr int kPerSide = 80;
    const Outcome walked = runBattle(seed, kPerSide, TargetSearch::Literal);
    const Outcome indexed = runBattle(seed, kPerSide, TargetSearch::Indexed);
    const Outcome checked = runBattle(seed, kPerSide, TargetSearch::Checked);

    EXPECT_EQ(checked.scans.mismatches, 0u);
    ASSERT_EQ(walked.frames.size(), indexed.frames.size());
    for (std::size_t f = 0; f < walked.frames.size(); ++f)
        ASSERT_EQ(walked.frames[f], indexed.frames[f]) << "first difference after frame " << f;
    EXPECT_EQ(walked.frames, checked.frames);
    EXPECT_EQ(walked.playerLeft, indexed.playerLeft);
    EXPECT_EQ(walked.enemyLeft, indexed.enemyLeft);

    // The battle was a real one: it ended, units joined on the way, and the index answered
    // nearly every scan (the walk only takes those made outside the update pass).
    EXPECT_LT(walked.frames.size(), static_cast<std::size_t>(kMaxFrames));
    EXPECT_TRUE(walked.playerLeft == 0 || walked.enemyLeft == 0);
    EXPECT_GT(walked.joined, 0u);
    EXPECT_GT(indexed.scans.indexed, 1000u);
    EXPECT_LT(indexed.scans.literal, indexed.scans.indexed / 50);
}

// Navigation, physics, the animators and the effects shared across threads step the battle exactly
// as one thread does, frame for frame (positions, turns, clips, targets, lives, arrows' contacts),
// and the index still agrees with the walk at every scan.
TEST_P(BattleSearch, SharedStepsAreTheOneThreadSteps) {
    const std::uint32_t seed = GetParam();
    constexpr int kPerSide = 80;
    const Outcome one = runBattle(seed, kPerSide, TargetSearch::Indexed, 1);
    const Outcome many = runBattle(seed, kPerSide, TargetSearch::Checked, 6);

    EXPECT_EQ(one.sharedPasses, 0u);
    EXPECT_GT(many.sharedPasses, 3 * many.frames.size());  // every frame's passes were shared
    EXPECT_EQ(many.scans.mismatches, 0u);
    ASSERT_EQ(one.frames.size(), many.frames.size());
    for (std::size_t f = 0; f < one.frames.size(); ++f)
        ASSERT_EQ(one.frames[f], many.frames[f]) << "first difference after frame " << f;
    EXPECT_EQ(one.playerLeft, many.playerLeft);
    EXPECT_EQ(one.enemyLeft, many.enemyLeft);
    EXPECT_GT(one.joined, 0u);
    EXPECT_GT(one.contacts, 0u);  // arrows met units, through the shared collider pass
    EXPECT_EQ(one.contacts, many.contacts);
}

// A log that takes debug lines (as the runner's and the window's do) changes nothing of the
// battle and not where its steps run: the units' frames are still shared out, and the giants'
// lines come in the same order with one thread and with six.
TEST_P(BattleSearch, DebugLinesChangeNothing) {
    const std::uint32_t seed = GetParam();
    constexpr int kPerSide = 80;
    const Outcome plain = runBattle(seed, kPerSide, TargetSearch::Indexed, 1);
    const Outcome one = runBattle(seed, kPerSide, TargetSearch::Indexed, 1, true);
    const Outcome many = runBattle(seed, kPerSide, TargetSearch::Indexed, 6, true);

    EXPECT_TRUE(plain.debugLines.empty());
    const auto giants =
        std::count_if(one.debugLines.begin(), one.debugLines.end(),
                      [](const std::string& l) { return l.rfind("Giant", 0) == 0; });
    EXPECT_GT(giants, 100);
    EXPECT_EQ(one.debugLines, many.debugLines);
    EXPECT_GT(many.sharedPasses, 3 * many.frames.size());
    ASSERT_EQ(plain.frames.size(), one.frames.size());
    ASSERT_EQ(plain.frames.size(), many.frames.size());
    for (std::size_t f = 0; f < plain.frames.size(); ++f) {
        ASSERT_EQ(plain.frames[f], one.frames[f]) << "first difference after frame " << f;
        ASSERT_EQ(plain.frames[f], many.frames[f]) << "first difference after frame " << f;
    }
    EXPECT_EQ(plain.scans.indexed, many.scans.indexed);
}

INSTANTIATE_TEST_SUITE_P(Seeds, BattleSearch, ::testing::Values(12u, 13u, 14u));

}  // namespace
}  // namespace sl::test
