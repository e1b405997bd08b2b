#include "presentation/PresentationTypes.h"

#include "engine/TypeRegistry.h"
#include "presentation/EnemyCastleVisuals.h"
#include "presentation/HUDFPS.h"
#include "presentation/PlayerCastleVisuals.h"
#include "presentation/SceneVisuals.h"

namespace sl {

void registerPresentationTypes(TypeRegistry& types) {
    types.add<PlayerCastleVisuals>();
    types.add<EnemyCastleVisuals>();
    types.add<SceneVisuals>();
    types.add<HUDFPS>();
}

}  // namespace sl
