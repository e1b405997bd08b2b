/*
 * Keeps a dropdown's index, caption and listeners in step by sending every change through set().
 */
#include "engine/Dropdown.h"

#include <algorithm>

namespace sl {

void Dropdown::Next() {
    if (!options.empty())
        set((value + 1) % static_cast<int>(options.size()), true);
}

void Dropdown::set(int index, bool notify) {
    const int last = std::max(0, static_cast<int>(options.size()) - 1);
    const int clamped = std::clamp(index, 0, last);
    // Compared after clamping: with three options at value 2, set(5, true) clamps to 2 and
    // notifies no one.
    const bool changed = clamped != value;
    value = clamped;
    if (Text* caption = captionText.get())
        caption->setText(options.empty() ? std::string()
                                         : options[static_cast<std::size_t>(value)]);
    if (!notify || !changed)
        return;
    const nlohmann::json arg = value;
    for (const UiBinding& binding : onValueChanged)
        binding.fire(gameObject(), &arg);
}

}  // namespace sl
