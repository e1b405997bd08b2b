#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/SceneBuilder.h"
#include "engine/Scheduler.h"
#include "engine/System.h"
#include "engine/TagIndex.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/TypeRegistry.h"

namespace sl {

// Size of the screen the game draws to, in pixels; the window or the headless runner sets it.
struct Screen {
    int width = 1280;
    int height = 720;
    float dpi = 96;
};

// The game's data folder: the one installed beside the program, else the source tree's, fixed
// when the game was built (AssetsLocation).
std::string defaultAssetsDir();

struct WorldOptions {
    std::string assetsDir = defaultAssetsDir();
    std::uint32_t seed = 0;  // 0: seeded from the clock
};

// All engine state of one running game: objects, time, timed work, scenes, templates, preferences,
// log and random numbers. Every thread runs at most one world, reached through current().
// The world keeps the objects, their life cycle and the systems; its SceneBuilder makes the objects
// of templates and scenes.
//
// The engine's systems exist from the start, in the order World.cpp's addEngineSystems gives.
// Frame order of step(): systems' beginFrame; fixed steps; start() of new components; update();
// timed callbacks and step sequences; systems' afterUpdate; lateUpdate(); systems' afterLateUpdate;
// then the end of the frame: due destructions and a requested scene load.
class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* current() { return current_; }
    // Unique among the worlds of this process run, never reused: every object id carries it.
    std::uint32_t index() const { return index_; }
    // Makes this world the thread's current one for the lifetime of the scope.
    class Scope {
    public:
        explicit Scope(World& world);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        World* previous_;
    };

    // Objects.
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    GameObject* get(ObjectId id) const { return lookup(id).object; }
    // As get(), with the object's components version, read without touching the object.
    ObjectRef::Found lookup(ObjectId id) const {
        // A null id has world 0, which no world has: one compare of generation and world does.
        if (id.slot >= slots_.size())
            return {};
        const Slot& slot = slots_[id.slot];
        if (slot.stamp() != id.stamp())
            return {};
        return {slot.object.get(), slot.componentsVersion};
    }
    void destroy(GameObject& object, float delaySeconds = 0);
    void destroy(Component& component);
    GameObject* instantiate(const Template& tmpl, Vec3 position, Quat rotation,
                            Transform* parent = nullptr);
    // Logs an error and returns nullptr when the template cannot be loaded.
    GameObject* instantiate(std::string_view path, Vec3 position, Quat rotation = Quat(1, 0, 0, 0));

    GameObject* find(std::string_view name) const;  // active objects only
    // By tag: the first, or all, active objects in creation order (an index, not a walk).
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType() const;
    template <class T>
    std::vector<T*> findObjectsOfType() const;
    // Live objects in creation order (destroyed ones drop out at the end of the frame).
    const std::vector<GameObject*>& objects() const { return objects_; }

    // Frame.
    void step(float unscaledDeltaSeconds);
    Time& time() { return time_; }
    const Time& time() const { return time_; }

    // Scenes.
    // Takes effect at the end of the frame; the old scene's objects are destroyed first.
    void loadScene(std::string_view name);
    // Loads at once (between frames: start-up, tests). Returns false, keeping the old scene, if the
    // scene file cannot be loaded.
    bool loadSceneNow(std::string_view name);
    const std::string& sceneName() const { return sceneName_; }
    std::uint64_t sceneLoads() const { return sceneLoads_; }
    void addSceneListener(std::function<void(const std::string&)> listener) {
        sceneListeners_.push_back(std::move(listener));
    }

    // Runs a registered operation by name, as a button binding or a timed callback does.
    bool callOperation(Component& component, std::string_view op,
                       const nlohmann::json& args = nlohmann::json());
    // Finds the first component on the object with that operation.
    bool callOperation(GameObject& object, std::string_view op,
                       const nlohmann::json& args = nlohmann::json());

    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    Scheduler& scheduler() { return scheduler_; }
    TypeRegistry& types() { return types_; }
    TemplateLibrary& templates() { return templates_; }
    Log& log() { return log_; }
    Preferences& prefs() { return prefs_; }
    Random& random() { return random_; }
    TickClock& tickClock() { return tickClock_; }

    template <class S>
    S& system();
    template <class S>
    S* findSystem() const;

    // What the layers above the engine keep per world (the game's shared values): one T per world,
    // made with T's initial values when first asked for, destroyed with the world after its
    // objects.
    template <class T>
    T& state();

    // Whether the components' shared update pass is running (see Component::updateShared).
    bool inSharedPass() const { return sharing_; }
    // Throws a SharedPassError naming `what` when called inside that pass.
    void refuseInSharedPass(const char* what) const {
        if (sharing_) [[unlikely]]
            refuse(what);
    }

    // Engine bookkeeping for components (called by Component and GameObject).
    void componentAdded(Component& component);
    void componentEnabledChanged(Component& component);
    void objectActiveChanged(GameObject& object);

private:
    friend class GameObject;
    friend class SceneBuilder;
    static inline thread_local World* current_ = nullptr;
    struct Slot {
        // generation then world, laid out as in ObjectId so that both compare at once
        std::uint32_t generation = 0;
        std::uint32_t world = 0;
        std::uint64_t stamp() const { return ObjectId::stamp(generation, world); }
        // Kept here rather than in the object, so that a component handle can be checked
        // without reading the object.
        std::uint64_t componentsVersion = 0;
        std::unique_ptr<GameObject> object;
    };
    struct PendingDestroy {
        ObjectId object;
        double due;
    };

    [[noreturn]] void refuse(const char* what) const;
    GameObject& allocate(std::string name, bool root);
    void awakeObject(GameObject& object);
    void refreshLive(GameObject& object);
    void setLive(Component& component, bool live);
    void endOfFrame();
    void destroyNow(GameObject& object);
    void removeComponentNow(Component& component);
    void compact();
    // Entries carry the component's flag slot so that a pass over idle components reads only
    // this list and the flags, never the components themselves.
    struct Runner {
        Component* component;
        std::uint32_t slot;
        bool shares;  // its class has an updateShared()
    };
    struct UpdateList {
        std::vector<Runner> components;
        // Classes known to have no such call of their own, so none of their instances is listed.
        std::vector<const TypeInfo*> idleTypes;
        bool idle(const Component& c, bool Component::*flag) const;
        bool anyShares = false;
        // This frame's answers of the shared pass, by entry; empty when it did not run.
        std::vector<Component::SharedUpdate> shared;
    };
    void runSharedUpdates(UpdateList& list, Component::SharedUpdate (Component::*call)(),
                          bool TypeInfo::*ownCall);
    void runUpdates(UpdateList& list, void (Component::*call)(),
                    Component::SharedUpdate (Component::*shared)(), bool Component::*idle);
    template <bool kShared>
    void walkUpdates(UpdateList& list, void (Component::*call)(),
                     Component::SharedUpdate (Component::*shared)(), bool Component::*idle);
    void unloadScene();

    WorldOptions options_;
    const std::uint32_t index_;
    Log log_;
    Preferences prefs_;
    Random random_;
    TickClock tickClock_;
    TypeRegistry types_;
    TemplateLibrary templates_;
    SceneBuilder builder_;
    Scheduler scheduler_;
    Time time_;
    double fixedAccumulator_ = 0;

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<GameObject*> objects_;
    TagIndex tags_;
    std::uint64_t nextCreationOrder_ = 1;
    // Where a look-up by tag walks: the tag's own objects, or every object for "Untagged".
    const std::vector<GameObject*>& taggedOrAll(std::string_view tag) const;
    // Destroyed since the last compaction, in the order they went.
    std::vector<GameObject*> doomedObjects_;
    std::vector<Component*> doomedComponents_;
    std::vector<Component*> pendingStart_;
    // Creation order, less the components found to have no update() or lateUpdate() of their own.
    UpdateList updaters_;
    UpdateList lateUpdaters_;
    std::vector<std::uint8_t> runnable_;  // by Component::runSlot_: live and started
    std::vector<std::uint32_t> freeRunSlots_;
    std::uint64_t nextComponentsVersion_ = 1;
    void componentsChanged(const GameObject& object) {
        slots_[object.id().slot].componentsVersion = nextComponentsVersion_++;
    }
    void refreshRunnable(const Component& c) { runnable_[c.runSlot_] = c.live_ && c.started_; }
    std::vector<PendingDestroy> pendingDestroy_;
    std::vector<ObjectId> destroyQueue_;
    std::vector<Component*> componentRemovals_;
    bool needsCompact_ = false;
    std::uint64_t nextSerial_ = 1;

    std::vector<std::unique_ptr<System>> systems_;
    // A few dozen at most, looked up on hot paths: a flat list beats hashing the type's name.
    std::vector<std::pair<const std::type_info*, System*>> systemsByType_;
    // Asked for every frame by many components, often for a system that is not there (no
    // camera, say): the last answers by type, misses too, until the systems change.
    struct KnownSystem {
        const std::type_info* type = nullptr;
        System* system = nullptr;
    };
    static constexpr std::size_t kKnownSystems = 16;
    mutable std::array<KnownSystem, kKnownSystems> knownSystems_{};
    bool sharing_ = false;  // a shared pass is running

    struct State {
        void* value = nullptr;
        void (*destroy)(void*) = nullptr;
    };
    static std::uint32_t newStateIndex();
    template <class T>
    static std::uint32_t stateIndex() {
        static const std::uint32_t index = newStateIndex();
        return index;
    }
    void* addState(std::uint32_t index, void* value, void (*destroy)(void*));
    void destroyStates();
    std::vector<State> states_;              // by stateIndex()
    std::vector<std::uint32_t> stateOrder_;  // creation order, undone in reverse

    std::string sceneName_;
    std::string pendingScene_;
    std::uint64_t sceneLoads_ = 0;
    std::vector<std::function<void(const std::string&)>> sceneListeners_;
    bool quitRequested_ = false;
    Screen screen_;
};

template <class T>
T* World::findObjectOfType() const {
    for (GameObject* o : objects_) {
        if (o->destroyed() || !o->activeInHierarchy())
            continue;
        if (T* t = o->getComponent<T>())
            return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::findObjectsOfType() const {
    std::vector<T*> out;
    for (GameObject* o : objects_) {
        if (o->destroyed() || !o->activeInHierarchy())
            continue;
        for (T* t : o->getComponents<T>())
            out.push_back(t);
    }
    return out;
}

template <class S>
S& World::system() {
    if (S* existing = findSystem<S>())
        return *existing;
    refuseInSharedPass("making a system");
    auto owned = std::make_unique<S>();
    S& ref = *owned;
    systemsByType_.emplace_back(&typeid(S), owned.get());
    knownSystems_.fill(KnownSystem{});
    systems_.push_back(std::move(owned));
    return ref;
}

template <class T>
T& World::state() {
    const std::uint32_t index = stateIndex<T>();
    if (index < states_.size() && states_[index].value) [[likely]]
        return *static_cast<T*>(states_[index].value);
    refuseInSharedPass("making a per-world state");
    return *static_cast<T*>(
        addState(index, new T(), [](void* value) { delete static_cast<T*>(value); }));
}

template <class S>
S* World::findSystem() const {
    const std::type_info& wanted = typeid(S);
    KnownSystem& known =
        knownSystems_[(reinterpret_cast<std::uintptr_t>(&wanted) >> 4) % kKnownSystems];
    if (known.type == &wanted)
        return static_cast<S*>(known.system);
    System* found = nullptr;
    for (const auto& [type, system] : systemsByType_) {
        if (type == &wanted) {
            found = system;
            break;
        }
    }
    if (!found) {
        // The same type may have a second type_info across shared objects: compare by name.
        for (const auto& [type, system] : systemsByType_) {
            if (*type == wanted) {
                found = system;
                break;
            }
        }
    }
    // Read, never written, while a shared pass runs on the workers.
    if (!sharing_)
        known = KnownSystem{&wanted, found};
    return static_cast<S*>(found);
}

}  // namespace sl
