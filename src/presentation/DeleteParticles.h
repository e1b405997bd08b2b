#pragma once

#include "engine/Component.h"
#include "engine/TypeRegistry.h"

namespace sl {

// One-shot effects clean up after themselves.
class DeleteParticles : public Behaviour {
public:
    static constexpr const char* kTypeName = "DeleteParticles";
    static void reflect(TypeBuilder<DeleteParticles>& t) {
        t.field("lifetime", &DeleteParticles::lifetime);
    }

    float lifetime = 1;  // seconds

    void awake() override;
};

}  // namespace sl
