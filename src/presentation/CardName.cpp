/*
 * Looks up the picture's name and rewrites the label only when the picture changes.
 */
#include "presentation/CardName.h"

#include "engine/GameObject.h"

namespace sl {

std::string CardName::nameOf(const std::string& sprite) const {
    for (const PictureName& entry : names) {
        // The first matching entry wins.
        if (entry.sprite == sprite)
            return entry.name;
    }
    return {};
}

void CardName::refresh() {
    const Image* image = gameObject().getComponent<Image>();
    Text* text = label.get();
    if (!image || !text)
        return;
    // Without written_, an initially empty sprite would match shown_ and skip the first write.
    if (written_ && image->sprite == shown_)
        return;
    shown_ = image->sprite;
    written_ = true;
    text->setText(nameOf(shown_));
}

}  // namespace sl
