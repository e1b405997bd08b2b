/*
 * Steps through a series of stages before each frame to buy, place and start a formation.
 * sceneLoaded resets the state, and beforeFrame lets one stage act at a time, only once the last
 * tap or click has played out, so each stage sees the result of the one before. plan fills picks_,
 * then choose and placed hand control back and forth: choose selects the front pick and taps a
 * slot, placed checks whether a unit appeared. When no picks or slots are left, Play is pressed
 * and nothing more happens until the next scene load.
 */
#include "runner/FormationAutoplay.h"

#include <algorithm>
#include <cmath>

#include "battle/FormationButtonsVisuals.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/ScriptedInput.h"
#include "engine/Toggle.h"
#include "engine/World.h"
#include "model/GameModel.h"
#include "production/CharacterManager.h"

namespace sl {

namespace {

// Rows 0 to 9 are looked up by button name; plan skips a row that has no button.
constexpr std::int32_t kBarRows = 10;
constexpr std::int32_t kGoldMinerRow = 0;  // digs gold; of no use in a formation battle

std::string unitButton(std::int32_t row) {
    return "Unit button " + std::to_string(row);
}

// A list that does not exist yet counts as 0, so the first unit placed still shows as a rise.
std::size_t playerUnits() {
    return GameModel::PlayerTroops ? GameModel::PlayerTroops->size() : 0;
}

// Archers and wizards fight from behind the line.
bool fightsFromBehind(const CharacterManager& manager, std::int32_t row) {
    // A row outside the troop list counts as one that fights in the line.
    if (row < 0 || row >= static_cast<std::int32_t>(manager.troops.size()))
        return false;
    const std::string& path = manager.troops[static_cast<std::size_t>(row)].deployableTroops.path;
    return path.find("Archer") != std::string::npos || path.find("Wizard") != std::string::npos;
}

}  // namespace

// Example: prices 100 and 50, 300 gold, 4 slots. The first share is 4 * 300 / 4 = 300, so both
// rows are allowed and the picks go 100, 50, 100; with 50 gold left only the cheaper row can be
// paid for, and it takes the last slot.
std::vector<std::int32_t> FormationAutoplay::Plan(const std::vector<std::int32_t>& rows,
                                                  const std::vector<std::int32_t>& prices,
                                                  std::int32_t gold, std::size_t slots) {
    std::vector<std::size_t> order;  // dearest first
    for (std::size_t i = 0; i < rows.size() && i < prices.size(); ++i) {
        if (prices[i] > 0)
            order.push_back(i);
    }
    // The sort is stable so that rows of equal price keep the order they were given in. The
    // cheapest row ends up last, which the loop below relies on.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return prices[a] > prices[b]; });
    std::vector<std::int32_t> out;
    std::size_t turn = 0;
    while (!order.empty() && out.size() < slots) {
        // What a slot may cost so that the gold stretches over the slots still free; the
        // cheapest row is always allowed.
        const double share = kShareOfSlotBudget * gold / static_cast<double>(slots - out.size());
        const std::int32_t cheapest = prices[order.back()];
        std::vector<std::size_t> allowed;
        for (std::size_t i : order) {
            // With 100 gold and 10 free slots the share is 40: a row at 60 is passed over, while
            // the cheapest is let in even at 50.
            if (prices[i] <= gold && (prices[i] <= share || prices[i] == cheapest))
                allowed.push_back(i);
        }
        // Empty means that even the cheapest row costs more than the gold left.
        if (allowed.empty())
            break;
        // Take the allowed rows in turn, for a mixed formation.
        const std::size_t pick = allowed[turn++ % allowed.size()];
        gold -= prices[pick];
        out.push_back(rows[pick]);
    }
    return out;
}

void FormationAutoplay::sceneLoaded(World& world, const std::string& scene) {
    (void)world;
    // Any scene but the battle leaves the autoplay idle; the resets below keep picks and tried
    // slots of an earlier battle out of this one.
    stage_ = scene == kBattleScene ? Stage::Settle : Stage::Idle;
    frames_ = 0;
    picks_.clear();
    tried_.clear();
    presses_ = 0;
    lastSlot_.reset();
}

void FormationAutoplay::beforeFrame(World& world, ScriptedInput& input) {
    EventSystem& events = world.system<EventSystem>();
    // One action at a time: the last click or tap plays out first.
    if (stage_ == Stage::Idle || !input.done() || events.clicking())
        return;
    switch (stage_) {
        case Stage::Settle:
            // Only frames that pass the check above are counted.
            if (++frames_ >= kSettleFrames)
                stage_ = Stage::Consent;
            return;
        case Stage::Consent:
            consent(world, events);
            return;
        case Stage::Plan:
            plan(world);
            return;
        case Stage::Choose:
            choose(world, events, input);
            return;
        case Stage::Placed:
            placed(world);
            return;
        case Stage::Play:
            // With no unit standing or no button, nothing is pressed, but the stage still moves
            // on, so this is tried once.
            if (playerUnits() > 0 && world.find("Play button"))
                events.click(world, "Play button");
            stage_ = Stage::Battle;
            return;
        case Stage::Idle:
        case Stage::Battle:
            return;
    }
}

// Takes several turns: one call switches the toggle on, a later one finds it on and presses
// accept, and the stage moves on only when the panel is no longer found. Without a toggle it goes
// straight to accept.
void FormationAutoplay::consent(World& world, EventSystem& events) {
    if (!world.find("Start policy panel")) {
        stage_ = Stage::Plan;
        return;
    }
    GameObject* box = world.find("Start policy toggle");
    const Toggle* toggle = box ? box->getComponent<Toggle>() : nullptr;
    if (toggle && !toggle->isOn)
        events.click(world, "Start policy toggle");
    else
        events.click(world, "Start policy accept button");
}

void FormationAutoplay::plan(World& world) {
    const CharacterManager* manager = CharacterManager::Instance.get();
    const FormationButtonsVisuals* grid = FormationButtonsVisuals::Instance.get();
    if (!manager || !grid) {
        world.log().warning("autoplay: no production manager or formation grid in the scene");
        // Nothing can be bought or placed without both, so the rest of this battle is left alone.
        stage_ = Stage::Battle;
        return;
    }
    std::vector<std::int32_t> rows;
    std::vector<std::int32_t> prices;
    for (std::int32_t row = 0; row < kBarRows; ++row) {
        // A locked row has lost its button.
        const GameObject* button = world.find(unitButton(row));
        if (!button || !button->getComponent<Button>())
            continue;
        rows.push_back(row);
        prices.push_back(manager->GetUnitPrice(row));
    }
    std::vector<std::int32_t> fighters;
    std::vector<std::int32_t> fighterPrices;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] != kGoldMinerRow) {
            fighters.push_back(rows[i]);
            fighterPrices.push_back(prices[i]);
        }
    }
    // The gold miner is dropped only when another row is open; if it is the sole row, it stays so
    // that there is something to place.
    if (!fighters.empty()) {
        rows = std::move(fighters);
        prices = std::move(fighterPrices);
    }
    picks_ = Plan(rows, prices, GameModel::Gold, grid->Buttons.size());
    // The line first, so that it takes the front slots.
    std::stable_partition(picks_.begin(), picks_.end(),
                          [&](std::int32_t row) { return !fightsFromBehind(*manager, row); });
    world.log().info("autoplay: placing " + std::to_string(picks_.size()) + " units with " +
                     std::to_string(GameModel::Gold) + " gold");
    stage_ = Stage::Choose;
}

// Scans all slots and keeps the best one so far. Slots that are inactive, already tried, behind
// the camera or off the screen are passed over, as a tap could not reach them or has failed
// before.
GameObject* FormationAutoplay::nextSlot(World& world) {
    const FormationButtonsVisuals* grid = FormationButtonsVisuals::Instance.get();
    const Camera* camera = Camera::main(world);
    if (!grid || !camera)
        return nullptr;
    GameObject* best = nullptr;
    for (const ObjectRef& ref : grid->Buttons) {
        GameObject* slot = ref.get();
        if (!slot || !slot->activeInHierarchy())
            continue;
        if (std::find(tried_.begin(), tried_.end(), ref) != tried_.end())
            continue;
        const Vec3 p = camera->worldToScreenPoint(slot->transform().position());
        if (!(p.z > 0) || p.x < 0 || p.y < 0 || p.x > static_cast<float>(world.screen().width) ||
            p.y > static_cast<float>(world.screen().height))
            continue;
        // Nearest the enemy first, then nearest the middle of the field.
        if (!best) {
            best = slot;
            continue;
        }
        const Vec3 a = slot->transform().position();
        const Vec3 b = best->transform().position();
        const Vec3 centre = grid->transform().position();
        // A larger x counts as nearer the enemy. At equal x the smaller distance in z from the
        // grid wins: with the grid at z 0, a slot at z -1 beats one at z 2.
        if (a.x > b.x || (a.x == b.x && std::abs(a.z - centre.z) < std::abs(b.z - centre.z)))
            best = slot;
    }
    return best;
}

// Called again and again for the front pick: it presses the unit's button until the manager
// reports that row as selected, and only then taps a slot.
void FormationAutoplay::choose(World& world, EventSystem& events, ScriptedInput& input) {
    CharacterManager* manager = CharacterManager::Instance.get();
    if (picks_.empty() || !manager) {
        stage_ = Stage::Play;
        return;
    }
    const std::int32_t row = picks_.front();
    if (manager->selectedUnit != row) {
        // A button that will not take the choice is given up after a few presses.
        if (++presses_ > kPressesPerPick || !events.click(world, unitButton(row))) {
            picks_.erase(picks_.begin());
            presses_ = 0;
        }
        return;
    }
    GameObject* slot = nextSlot(world);
    if (!slot) {
        // Nowhere left to put it: play with what stands.
        picks_.clear();
        stage_ = Stage::Play;
        return;
    }
    // The main camera is there: nextSlot returns no slot without one.
    const Vec3 p = Camera::main(world)->worldToScreenPoint(slot->transform().position());
    // placed compares against this count, so it must be read before the tap.
    unitsBefore_ = playerUnits();
    lastSlot_ = ObjectRef(slot);
    // A drag that starts and ends at the same point is a tap.
    input.touchDrag(0, Vec2(p.x, p.y), Vec2(p.x, p.y), 0);
    stage_ = Stage::Placed;
}

void FormationAutoplay::placed(World& world) {
    (void)world;
    // A higher troop count is the sign that the tap bought a unit; the tried slots are then open
    // again for the next pick.
    if (playerUnits() > unitsBefore_) {
        picks_.erase(picks_.begin());
        tried_.clear();
        presses_ = 0;
    } else {
        // The tap did not reach the slot (a widget over it): try the next one for this pick.
        tried_.push_back(lastSlot_);
    }
    stage_ = Stage::Choose;
}

}  // namespace sl
