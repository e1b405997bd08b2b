#pragma once

#include "engine/Component.h"
#include "engine/TypeRegistry.h"

namespace sl {

// The formation battle's way into the two-player mode: readies this device's networking for it
// and opens the connection menu. A web page cannot use UDP: there the button only shows its child
// "Browser notice", the line that says so and points to the desktop game.
class TwoPlayersButton : public Behaviour {
public:
    static constexpr const char* kTypeName = "TwoPlayersButton";
    static constexpr const char* kBrowserNotice = "Browser notice";
    static void reflect(TypeBuilder<TwoPlayersButton>& t) { t.op("open", &TwoPlayersButton::open); }

    void open();
};

}  // namespace sl
