/*
 * Copies the manager's build progress to the slider every frame, without notifying listeners;
 * skipped while either is absent.
 */
#include "production/CharacterBuildSliderProgress.h"

#include "production/CharacterManager.h"

namespace sl {

void CharacterBuildSliderProgress::update() {
    Slider* slider = _slider.get();
    CharacterManager* manager = CharacterManager::Instance.get();
    if (slider && manager)
        slider->setValueWithoutNotify(manager->CurrentBuildProgress());
}

}  // namespace sl
