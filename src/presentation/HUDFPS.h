#pragma once

#include "engine/Component.h"

namespace sl {

// The on-screen frame-rate meter; wizards read the last measured rate.
class HUDFPS : public Behaviour {
public:
    static constexpr const char* kTypeName = "HUDFPS";

    static float fps;  // 0 until a meter has completed an interval
};

}  // namespace sl
