#pragma once

#include "engine/Component.h"
#include "model/MobileShared.h"

namespace sl {

// The single-player touch panel; its flags are read scene-wide.
class Mobile : public Behaviour, public MobileShared {
public:
    static constexpr const char* kTypeName = "Mobile";
};

}  // namespace sl
