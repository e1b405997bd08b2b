/*
 * Writes the build line into this object's Text on waking, if there is one.
 */
#include "presentation/VersionText.h"

#include "engine/BuildInfo.h"
#include "engine/GameObject.h"
#include "engine/Text.h"

namespace sl {

void VersionText::awake() {
    if (Text* text = gameObject().getComponent<Text>())
        text->setText(BuildInfo::line());
}

}  // namespace sl
