#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "engine/ObjectPool.h"
#include "engine/ObjectRef.h"

namespace sl {

class GameObject;
class Transform;
class World;
class Collider;
struct TypeInfo;
class Task;

// Base of everything attached to a scene object: engine services and game behaviours alike.
// Life cycle, as the World calls it:
// - awake(): once, when the object is first active in the hierarchy (all objects of a template or
//   a scene exist and have their design-time fields by then);
// - onEnable(): whenever the component becomes enabled and active;
// - start(): once, before its first update();
// - update(): every frame while enabled and active, in creation order;
// - lateUpdate(): after every update() of the frame;
// - onDisable(): whenever it stops being enabled and active, destruction and scene unload included;
// - onDestroy(): once, when the component or its object is destroyed (if awake() had run).
class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    // Components of a kind are stored together; see ObjectPool.
    static void* operator new(std::size_t size) { return ObjectPool::allocate(size); }
    static void operator delete(void* block, std::size_t size) { ObjectPool::release(block, size); }
    // A kind that asks for more than the pool's alignment is left to the heap.
    static void* operator new(std::size_t size, std::align_val_t alignment) {
        return ::operator new(size, alignment);
    }
    static void operator delete(void* block, std::size_t, std::align_val_t alignment) {
        ::operator delete(block, alignment);
    }

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return *transform_; }
    World& world() const { return *world_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    bool isActiveAndEnabled() const;

    // The class as this world's registry knows it; null for a class made in code only.
    const TypeInfo* type() const { return type_; }
    std::uint64_t serial() const { return serial_; }

    // Timed callbacks on scaled time, by the name of a registered operation.
    void invoke(std::string_view op, float delaySeconds);
    void invokeRepeating(std::string_view op, float delaySeconds, float rateSeconds);
    void cancelInvoke(std::string_view op);
    void cancelInvoke();
    bool isInvoking(std::string_view op) const;

    // Step sequences: the task runs at once up to its first wait.
    void startCoroutine(Task task);
    void stopAllCoroutines();

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    // The defaults note that the class has no per-frame work, so the World stops calling them.
    virtual void update() { noUpdate_ = true; }
    virtual void lateUpdate() { noLateUpdate_ = true; }

    // A class may take the bulk of its frame's update off the ordered pass: updateShared() runs
    // for all such components at once on the world's workers (on the calling thread alone when
    // there is one), before the ordered updates, and may touch nothing but the component's own
    // parts (reading others is fine: no one writes them then). The world refuses, by throwing a
    // SharedPassError, what would change what others read: object creation and destruction,
    // activation, enabling, new systems and new per-world states (World::inSharedPass() says
    // when). Its answer: Declined, update() is called in order as for any component; Done, the
    // frame is over; DoneFinishInOrder, finishSharedUpdate() is called at the component's place
    // in the ordered pass, for what touches others; InOrder, updateShared() is called again at
    // that place, outside the shared pass, and may then do what it likes (its finish follows
    // at once when it asks for one). aheadOfFinish() is said a few components early, to ask for
    // memory. lateUpdateShared() does the same for lateUpdate().
    // Components of one object listed together take their shared updates in order on one thread,
    // and once one of them is left to the ordered pass, those after it go the same way.
    enum class SharedUpdate : std::uint8_t { Declined, Done, DoneFinishInOrder, InOrder };
    virtual SharedUpdate updateShared() { return SharedUpdate::Declined; }
    virtual SharedUpdate lateUpdateShared() { return SharedUpdate::Declined; }
    virtual void finishSharedUpdate() {}
    virtual void aheadOfFinish() const {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}

private:
    friend class World;
    friend class GameObject;
    GameObject* owner_ = nullptr;
    // The owner's, without reading the owner.
    World* world_ = nullptr;
    Transform* transform_ = nullptr;
    const TypeInfo* type_ = nullptr;
    std::uint64_t serial_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // onEnable delivered and onDisable not yet
    bool destroyed_ = false;
    bool noUpdate_ = false;
    bool noLateUpdate_ = false;
    std::uint32_t runSlot_ = 0;  // the World's live-and-started flag for this component
};

// Game behaviours derive from this; the name keeps them apart from engine services.
class Behaviour : public Component {};

}  // namespace sl
