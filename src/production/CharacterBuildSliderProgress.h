#pragma once

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/Slider.h"
#include "engine/TypeRegistry.h"

namespace sl {

// The build-progress slider of a production button: follows the unit being built.
class CharacterBuildSliderProgress : public Behaviour {
public:
    static constexpr const char* kTypeName = "CharacterBuildSliderProgress";
    static void reflect(TypeBuilder<CharacterBuildSliderProgress>& t) {
        t.field("_slider", &CharacterBuildSliderProgress::_slider);
    }

    Ref<Slider> _slider;  // value 0 to 1

    void update() override;
};

}  // namespace sl
