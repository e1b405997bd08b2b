#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ObjectRef.h"
#include "engine/TypeRegistry.h"

namespace sl {

class Transform;

// A collector's bucket: the gold inside moves and grows from empty to full.
class ResourceBucketVisuals : public Behaviour {
public:
    static constexpr const char* kTypeName = "ResourceBucketVisuals";
    static void reflect(TypeBuilder<ResourceBucketVisuals>& t) {
        t.field("_fill", &ResourceBucketVisuals::_fill)
            .field("_scaleEmpty", &ResourceBucketVisuals::_scaleEmpty)
            .field("_scaleFull", &ResourceBucketVisuals::_scaleFull)
            .field("_posEmpty", &ResourceBucketVisuals::_posEmpty)
            .field("_posFull", &ResourceBucketVisuals::_posFull);
    }

    ObjectRef _fill;  // the gold inside
    Vec3 _scaleEmpty{1, 0.05f, 1};
    Vec3 _scaleFull{1, 1, 1};
    Vec3 _posEmpty{0, 0, 0};
    Vec3 _posFull{0, 0, 0};

    // percent in [0, 1]; outside values are clamped.
    void SetFillPercent(float percent);

    void awake() override;
};

}  // namespace sl
