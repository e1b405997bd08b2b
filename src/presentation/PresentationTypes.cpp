/*
 * Adds the component types for cameras, scenery and sound to the registry it is given. The work is
 * one flat run of add calls, with no state kept here between calls. Each type is passed as a
 * template argument, so its full class definition has to be included above.
 */
#include "presentation/PresentationTypes.h"

#include "engine/TypeRegistry.h"
#include "presentation/AmbientLightSettings.h"
#include "presentation/CamController.h"
#include "presentation/CameraControl.h"
#include "presentation/CloudsControl.h"
#include "presentation/DeleteParticles.h"
#include "presentation/DestroyAfterTime.h"
#include "presentation/EnemyCastleVisuals.h"
#include "presentation/FPSCounter.h"
#include "presentation/FireLightControl.h"
#include "presentation/GameSounds.h"
#include "presentation/HUDFPS.h"
#include "presentation/Inertia.h"
#include "presentation/MoveCamera.h"
#include "presentation/MoveTransform.h"
#include "presentation/MoveTransformForward.h"
#include "presentation/PlayerCastleVisuals.h"
#include "presentation/RotateTransformLocal.h"
#include "presentation/SceneVisuals.h"
#include "presentation/SetAnimatorAnimationSpeed.h"
#include "presentation/SetEnemyHouseGameImage.h"
#include "presentation/SetFogNBackground.h"
#include "presentation/SimpleRotation.h"
#include "presentation/SmoothCameraOrbit.h"
#include "presentation/SoundsGroup.h"
#include "presentation/SunControl.h"
#include "presentation/TerrainVisuals.h"
#include "presentation/VersionText.h"
#include "presentation/WaterFade.h"

namespace sl {

// A new component of this group needs both its include and an add line here; the include alone
// registers nothing.
void registerPresentationTypes(TypeRegistry& types) {
    types.add<PlayerCastleVisuals>();
    types.add<EnemyCastleVisuals>();
    types.add<SceneVisuals>();
    types.add<HUDFPS>();
    types.add<SoundsGroup>();
    types.add<GameSounds>();
    types.add<CameraControl>();
    types.add<CloudsControl>();
    types.add<SunControl>();
    types.add<MoveTransform>();
    types.add<MoveTransformForward>();
    types.add<RotateTransformLocal>();
    types.add<SimpleRotation>();
    types.add<SetAnimatorAnimationSpeed>();
    types.add<DeleteParticles>();
    types.add<DestroyAfterTime>();
    // This type has no fields or behaviour of its own, but scenes that still carry it need its
    // name to be known.
    types.add<SetFogNBackground>();
    types.add<Inertia>();
    types.add<CamController>();
    types.add<SmoothCameraOrbit>();
    types.add<MoveCamera>();
    types.add<FPSCounter>();
    types.add<TerrainVisuals>();
    types.add<WaterFade>();
    types.add<FireLightControl>();
    types.add<AmbientLightSettings>();
    // Its reflect adds no fields, so registration makes the type known without giving it anything
    // to configure.
    types.add<VersionText>();
    types.add<SetEnemyHouseGameImage>();
}

}  // namespace sl
