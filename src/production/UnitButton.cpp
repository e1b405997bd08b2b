/*
 * Turns a copied button into one row of a unit bar and moves the bar's highlight. Dress writes the
 * row number into the object's name, and the press listener parses that name again, so renaming a
 * button changes or breaks what it selects. HighlightFocused keeps no state and works from the
 * current selection.
 */
#include "production/UnitButton.h"

#include <charconv>
#include <system_error>
#include <utility>

#include "engine/Button.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/ObjectRef.h"
#include "engine/Outline.h"
#include "engine/World.h"

namespace sl {

void UnitButton::Dress(GameObject& copy, std::int32_t row, const std::string& sprite, Look look,
                       std::string_view what, std::function<void(std::int32_t)> select) {
    if (Outline* outline = copy.getComponent<Outline>()) {
        outline->setEffectColor(look.highlight);
        // Switches the outline off as well as on, so a copy does not keep a lit outline from its
        // source.
        outline->setEnabled(row == 0 && look.highlightFirst);
    }
    if (Image* image = copy.getComponent<Image>())
        image->setSprite(sprite);
    copy.setName(std::to_string(row));
    Button* pressable = copy.getComponent<Button>();
    if (!pressable)
        return;
    // The row is read back from the name when pressed, as the name is what a scene can see.
    const ObjectRef self(&copy);
    // The listener outlives this call, so it owns a string copy of `what` and holds a reference it
    // can test for null instead of a bare pointer.
    pressable->addListener([self, kind = std::string(what), select = std::move(select)] {
        GameObject* pressed = self.get();
        if (!pressed)
            return;
        const std::string& name = pressed->name();
        std::int32_t unit = 0;
        const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), unit);
        // The whole name must be a number: "12" selects row 12, while "12a" stops early and an
        // empty name fails to parse.
        if (ec != std::errc() || end != name.data() + name.size()) {
            pressed->world().log().error(kind + " button \"" + name +
                                         "\" is not named by a row number");
            return;
        }
        select(unit);
    });
}

void UnitButton::HighlightFocused(World& world, const std::vector<GameObject*>& buttons) {
    for (GameObject* b : buttons) {
        if (Outline* outline = b ? b->getComponent<Outline>() : nullptr)
            outline->setEnabled(false);
    }
    if (EventSystem* events = world.findSystem<EventSystem>()) {
        GameObject* focus = events->currentSelected();
        // The selected object need not be in `buttons`; its outline is lit either way.
        if (Outline* outline = focus ? focus->getComponent<Outline>() : nullptr)
            outline->setEnabled(true);
    }
}

}  // namespace sl
