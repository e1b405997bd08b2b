#pragma once

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/ObjectRef.h"
#include "engine/PointerEvent.h"
#include "engine/PointerHandler.h"
#include "engine/Text.h"
#include "engine/TypeRegistry.h"

namespace sl {

// Holder of a production button's queue badge, driven by the CharacterManager, and of a stats
// panel that stays hidden.
class buttonStats : public Behaviour, public PointerHandler {
public:
    static constexpr const char* kTypeName = "buttonStats";
    static void reflect(TypeBuilder<buttonStats>& t) {
        t.field("BuildQueueVisuals", &buttonStats::BuildQueueVisuals)
            .field("BuildQueueText", &buttonStats::BuildQueueText);
    }

    ObjectRef stats;  // the child "Stats", found at set-up
    ObjectRef BuildQueueVisuals;
    Ref<Text> BuildQueueText;

    // The panel was meant to open on hover; nothing shows it.
    void OnPointerEnter(const PointerEvent&) {}
    void OnPointerExit(const PointerEvent&) {}
    void OnPointerDown(const PointerEvent&) {}
    void onPointerEnter(const PointerEvent& event) override { OnPointerEnter(event); }
    void onPointerExit(const PointerEvent& event) override { OnPointerExit(event); }
    void onPointerDown(const PointerEvent& event) override { OnPointerDown(event); }

    void start() override;
};

}  // namespace sl
