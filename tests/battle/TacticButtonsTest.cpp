/*
 * Checks that the attack and defend buttons agree with the player's tactic in picture colour, ring
 * and enabled state. The fixture builds the component from bare objects and routes clicks to its
 * two select methods, which change GameModel::PlayerTactic and the display together. Each test
 * calls buttons() first, because it fills the pointers that expectShows() and the tests read.
 */
#include <gtest/gtest.h>

#include "../production/ProductionFixture.h"
#include "battle/UnitActionsButtons.h"
#include "engine/Button.h"
#include "engine/Image.h"

namespace sl::test {
namespace {

const Color kSelected{1, 0.8f, 0.2f, 1};
const Color kSelectable{0.5f, 0.5f, 0.5f, 1};

class TacticButtons : public ProductionTest {
protected:
    // Creates a fresh set of objects on every call and points the members at the newest set. One
    // frame runs before it returns, so callers see the component after its first update.
    UnitActionsButtons& buttons() {
        attack = &world.createObject("Attack");
        defend = &world.createObject("Defend");
        attackRing = &world.createObject("Attack ring");
        defendRing = &world.createObject("Defend ring");
        backdrop = &world.createObject("Backdrop");
        UnitActionsButtons& b =
            make<UnitActionsButtons>(world.createObject("Tactics"), [&](UnitActionsButtons& u) {
                u._colorSelected = kSelected;
                u._colorSelectable = kSelectable;
                u._imageAttack = &attack->addComponent<Image>();
                u._imageDefense = &defend->addComponent<Image>();
                u._buttonAttack = &attack->addComponent<Button>();
                u._buttonDefnse = &defend->addComponent<Button>();
                u._circleAttack = ObjectRef(attackRing);
                u._circleDefense = ObjectRef(defendRing);
                u._showUnitActionsBackground = ObjectRef(backdrop);
            });
        // Capturing b by reference captures the component it refers to, not the local name, so the
        // listeners stay valid after this method returns for as long as the component lives.
        attack->getComponent<Button>()->addListener([&b] { b.OnSelectAttack(); });
        defend->getComponent<Button>()->addListener([&b] { b.OnSelectDefense(); });
        frames(1);
        return b;
    }
    // The chosen side has its ring on, the selected colour and a disabled button; the other side
    // has the reverse. For Attack, the attack ring is active and only the defend button can be
    // pressed. Any value other than Attack is checked as Defend.
    void expectShows(TacticTypes tactic) {
        const bool attacking = tactic == TacticTypes::Attack;
        EXPECT_EQ(attackRing->activeSelf(), attacking);
        EXPECT_EQ(defendRing->activeSelf(), !attacking);
        EXPECT_EQ(attack->getComponent<Image>()->color, attacking ? kSelected : kSelectable);
        EXPECT_EQ(defend->getComponent<Image>()->color, attacking ? kSelectable : kSelected);
        EXPECT_EQ(attack->getComponent<Button>()->enabled(), !attacking);
        EXPECT_EQ(defend->getComponent<Button>()->enabled(), attacking);
    }

    // Null until buttons() runs. The world creates these objects and the fixture only points at
    // them.
    GameObject* attack = nullptr;
    GameObject* defend = nullptr;
    GameObject* attackRing = nullptr;
    GameObject* defendRing = nullptr;
    GameObject* backdrop = nullptr;
};

TEST_F(TacticButtons, PressesSwitchTheSideAndTheSelectedButtonIsOff) {
    buttons();
    expectShows(TacticTypes::Defend);

    EXPECT_TRUE(attack->getComponent<Button>()->click());
    EXPECT_EQ(GameModel::PlayerTactic, TacticTypes::Attack);
    expectShows(TacticTypes::Attack);
    // The selected button is disabled, so a second press is refused and click() returns false.
    EXPECT_FALSE(attack->getComponent<Button>()->click());

    EXPECT_TRUE(defend->getComponent<Button>()->click());
    EXPECT_EQ(GameModel::PlayerTactic, TacticTypes::Defend);
    expectShows(TacticTypes::Defend);
}

TEST_F(TacticButtons, OtherTacticChangesShowOnlyAfterTheNextPress) {
    buttons();
    // Goes through the model and not through a button, so even after a frame the display still
    // shows Defend.
    GameModel::OnPlayerSelectAttackInvoke();
    frames(1);
    expectShows(TacticTypes::Defend);
}

TEST_F(TacticButtons, BackdropFollowsTheMissionRecord) {
    struct Case {
        bool record;
        bool dark;
    };
    // The case without a record comes first, because nothing in the loop takes a record away
    // again.
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.record);
        if (c.record)
            useMissionRecord(3);
        // Built anew after the record is in place, so each case checks its own backdrop.
        buttons();
        EXPECT_EQ(backdrop->activeSelf(), c.dark);
    }
}

}  // namespace
}  // namespace sl::test
