/*
 * Switches the formation battle's panels and writes its level and gold labels, skipping any
 * reference that is empty. The battle, pause and result setters go through DisableUI first, while
 * the black overlay is laid over whatever is showing.
 */
#include "battle/GameUI.h"

#include <charconv>
#include <string_view>

#include "engine/GameObject.h"
#include "model/GameModel.h"

namespace sl {

namespace {

void show(const ObjectRef& object, bool shown) {
    if (GameObject* o = object.get())
        o->setActive(shown);
}

}  // namespace

std::string GameUI::LevelLabel(const std::string& word, int level) {
    // With a MaxLevel of 10 and the word "Level", level 9 gives "Level 9" and level 10 gives an
    // empty string.
    if (level > GameModel::MaxLevel - 1)
        return "";
    return word + " " + std::to_string(level);
}

void GameUI::awake() {
    Instance = this;
    if (Text* label = _levelText.get())
        label->setText(LevelLabel(_textLevel, GameModel::Level()));
}

// The result panels and the overlay are left out, so nothing here hides them again once shown.
void GameUI::DisableUI() {
    show(_gameUI, false);
    show(_battleUI, false);
    show(_pauseUI, false);
}

void GameUI::SetBattleUI() {
    DisableUI();
    show(_gameUI, false);
    show(_battleUI, true);
}

void GameUI::SetVictoryUI() {
    DisableUI();
    show(_victoryUI, true);
}

void GameUI::SetYouLostUI() {
    DisableUI();
    show(_youLostUI, true);
}

void GameUI::SetPausedUI() {
    DisableUI();
    show(_pauseUI, true);
}

void GameUI::SetBlackOverlay() {
    show(_blackLoadingOverlay, true);
}

void GameUI::UpdateGold() {
    Text* label = _goldText.get();
    if (!label)
        return;
    // Every frame of the set-up: written through a stack buffer so that it allocates nothing.
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, GameModel::Gold());
    (void)ec;
    // std::to_chars writes no terminating null, so the length has to come from end.
    label->setText(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

}  // namespace sl
