#include "units/RemoveCloseGold.h"

#include <vector>

#include "engine/Math.h"
#include "engine/Transform.h"
#include "model/GameModel.h"
#include "units/GoldResource.h"

namespace sl {

void RemoveCloseGold::awake() {
    if (!GameModel::GoldResources)
        return;
    // Copied first: destroying a pile takes it off the list being walked.
    std::vector<GoldResource*> close;
    const Vec3 here = transform().position();
    for (const Ref<GoldResource>& entry : *GameModel::GoldResources) {
        GoldResource* pile = entry.get();
        if (pile && math::distance(pile->transform().position(), here) < _goldDist)
            close.push_back(pile);
    }
    for (GoldResource* pile : close)
        pile->DestroyGold();
}

}  // namespace sl
