#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ObjectRef.h"
#include "runner/AutoplayHook.h"

namespace sl {

class EventSystem;

// Plays the formation battle the way a player would, through clicks and taps: accepts the
// consent panel if it is up, buys a formation from the unlocked rows of the unit bar with the
// level's gold, places it front row first on free slots, and presses Play. The next battle starts
// over when the scene reloads.
class FormationAutoplay : public AutoplayHook {
public:
    static constexpr const char* kBattleScene = "Game";
    // Frames after a scene load before the first action: the bar has its prices and a first-run
    // consent panel has come up by then.
    static constexpr int kSettleFrames = 20;
    static constexpr int kPressesPerPick = 3;

    void sceneLoaded(World& world, const std::string& scene) override;
    void beforeFrame(World& world, ScriptedInput& input) override;

    // A row may cost up to this many times the gold left per free slot.
    static constexpr double kShareOfSlotBudget = 4.0;

    // Which rows to buy with `gold` for up to `slots` slots: the rows a slot can pay for, taken
    // in turn (dearest first), until nothing more is affordable. Rows priced 0 or less are
    // skipped.
    static std::vector<std::int32_t> Plan(const std::vector<std::int32_t>& rows,
                                          const std::vector<std::int32_t>& prices,
                                          std::int32_t gold, std::size_t slots);

private:
    enum class Stage { Idle, Settle, Consent, Plan, Choose, Placed, Play, Battle };

    void consent(World& world, EventSystem& events);
    void plan(World& world);
    void choose(World& world, EventSystem& events, ScriptedInput& input);
    void placed(World& world);
    // The next free slot not tried for this pick, front row first; null when there is none.
    GameObject* nextSlot(World& world);

    Stage stage_ = Stage::Idle;
    int frames_ = 0;
    std::vector<std::int32_t> picks_;  // rows still to place, in placing order
    std::vector<ObjectRef> tried_;     // slots that did not take the current pick
    int presses_ = 0;
    std::size_t unitsBefore_ = 0;
    ObjectRef lastSlot_;
};

}  // namespace sl
