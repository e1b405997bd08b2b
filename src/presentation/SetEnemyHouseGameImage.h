#pragma once

#include "engine/Component.h"
#include "engine/ComponentRef.h"
#include "engine/MeshRenderer.h"
#include "engine/TypeRegistry.h"

namespace sl {

// Shows the current mission's enemy house picture on the scenery sign.
class SetEnemyHouseGameImage : public Behaviour {
public:
    static constexpr const char* kTypeName = "SetEnemyHouseGameImage";
    static void reflect(TypeBuilder<SetEnemyHouseGameImage>& t) {
        t.field("_spriteRenderer", &SetEnemyHouseGameImage::_spriteRenderer);
    }

    // A quad whose material names the picture to show.
    Ref<MeshRenderer> _spriteRenderer;

    void awake() override;
};

}  // namespace sl
