#pragma once

#include "engine/Component.h"
#include "engine/TypeRegistry.h"

namespace sl {

// The formation battle's way into the two-player mode: readies this device's networking for it
// and opens the connection menu.
class TwoPlayersButton : public Behaviour {
public:
    static constexpr const char* kTypeName = "TwoPlayersButton";
    static void reflect(TypeBuilder<TwoPlayersButton>& t) { t.op("open", &TwoPlayersButton::open); }

    void open();
};

}  // namespace sl
