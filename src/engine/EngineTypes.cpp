/*
 * Fills a registry with the engine's component classes in one straight run of add() calls. The
 * entries are what lets a component answer type(), and other engine code then tells components
 * apart by comparing TypeInfo pointers.
 */
#include "engine/EngineTypes.h"

#include "engine/Animator.h"
#include "engine/AudioListener.h"
#include "engine/AudioSource.h"
#include "engine/BoxCollider.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/CapsuleCollider.h"
#include "engine/Collider.h"
#include "engine/Dropdown.h"
#include "engine/EventTrigger.h"
#include "engine/Image.h"
#include "engine/LayoutGroup.h"
#include "engine/Light.h"
#include "engine/MeshRenderer.h"
#include "engine/NavAgent.h"
#include "engine/NavObstacle.h"
#include "engine/Outline.h"
#include "engine/ParticleSystem.h"
#include "engine/PlaneCollider.h"
#include "engine/RectTransform.h"
#include "engine/Rigidbody.h"
#include "engine/Slider.h"
#include "engine/SphereCollider.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "engine/TypeRegistry.h"

namespace sl {

// A component whose class has no entry in its world's registry has a null type().
// EventSystem::kindOf() then makes six dynamic casts for it on each call.
void registerEngineTypes(TypeRegistry& types) {
    (void)types;
    types.add<Collider>();
    types.add<BoxCollider>();
    types.add<SphereCollider>();
    types.add<CapsuleCollider>();
    types.add<PlaneCollider>();
    types.add<Rigidbody>();
    types.add<Camera>();
    types.add<Animator>();
    // EventSystem::rebuild() looks up RectTransform, Canvas, CanvasGroup and Outline by type, so
    // these entries serve UI layout too.
    types.add<RectTransform>();
    types.add<Canvas>();
    types.add<CanvasGroup>();
    types.add<Image>();
    types.add<Text>();
    types.add<Outline>();
    types.add<LayoutGroup>();
    types.add<Button>();
    types.add<Toggle>();
    types.add<Slider>();
    types.add<Dropdown>();
    types.add<EventTrigger>();
    types.add<ParticleSystem>();
    types.add<AudioSource>();
    types.add<AudioListener>();
    types.add<MeshRenderer>();
    types.add<Light>();
    types.add<NavAgent>();
    types.add<NavObstacle>();
}

}  // namespace sl
