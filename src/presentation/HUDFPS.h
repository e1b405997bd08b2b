#pragma once

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/Text.h"
#include "engine/TypeRegistry.h"
#include "model/HUDFPSShared.h"

namespace sl {

// The on-screen frame-rate meter: averages the rate over each interval, shows it and publishes it
// for wizards, which summon only on a fast enough device.
class HUDFPS : public Behaviour, public HUDFPSShared {
public:
    static constexpr const char* kTypeName = "HUDFPS";
    static void reflect(TypeBuilder<HUDFPS>& t) {
        t.field("updateInterval", &HUDFPS::updateInterval)
            .field("accum", &HUDFPS::accum)
            .field("frames", &HUDFPS::frames)
            .field("timeleft", &HUDFPS::timeleft)
            .field("_text", &HUDFPS::_text);
    }

    float updateInterval = 0.5f;  // seconds
    float accum = 0;              // sum of the interval's per-frame rates
    int frames = 0;
    float timeleft = 0;
    Ref<Text> _text;

    void update() override;
};

}  // namespace sl
