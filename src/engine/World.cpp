#include "engine/World.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "engine/AnimatorSystem.h"
#include "engine/AssetsLocation.h"
#include "engine/AudioSystem.h"
#include "engine/CameraSystem.h"
#include "engine/EngineTypes.h"
#include "engine/EventSystem.h"
#include "engine/InputSystem.h"
#include "engine/NavigationSystem.h"
#include "engine/ParticleSystemSystem.h"
#include "engine/PhysicsSystem.h"
#include "engine/RenderSettingsSystem.h"
#include "engine/SharedPassError.h"
#include "engine/WorkerPool.h"

namespace sl {

std::string defaultAssetsDir() {
    return AssetsLocation::find(AssetsLocation::runningProgram(), SIEGELINE_INSTALLED_ASSETS,
                                SIEGELINE_ASSETS_DIR);
}

// The old value is read into previous_ before the body overwrites it, so scopes nest: leaving an
// inner one brings back the outer world, or null if there was none.
World::Scope::Scope(World& world) : previous_(current_) {
    current_ = &world;
}

World::Scope::~Scope() {
    current_ = previous_;
}

namespace {

// The one place that orders the engine's systems: within each phase of a frame they run in this
// order. Input is read before the pointer events made from it; physics steps; after update() agents
// move, then animators and particles advance; sound starts after lateUpdate(). Systems of the
// layers above (target search, platform services, network) follow these, in the order first asked
// for.
void addEngineSystems(World& world) {
    // system<S>() creates S when first asked for and appends it to systems_, so the order of these
    // calls is the running order. Moving a line changes each phase of the frame.
    world.system<InputSystem>();
    world.system<EventSystem>();
    world.system<PhysicsSystem>();
    world.system<NavigationSystem>();
    world.system<AnimatorSystem>();
    world.system<ParticleSystemSystem>();
    world.system<AudioSystem>();
    world.system<CameraSystem>();
    world.system<RenderSettingsSystem>();
}

// The first lines of a component, where the calls start reading.
void prefetchComponent(const Component& c) {
    // Four steps of 64 bytes cover the first 256 bytes from the component's address. A prefetch is
    // a hint and does not change what the program computes.
    const char* at = reinterpret_cast<const char*>(&c);
    for (int line = 0; line < 4; ++line)
        __builtin_prefetch(at + 64 * line);
}

std::uint32_t nextWorldIndex() {
    // Only ever counts up, so an id of a world gone can never be answered by a later one.
    static std::atomic<std::uint32_t> next{1};
    // Relaxed order is enough: the number must be unique, and no other memory is published with
    // it. Counting starts at 1 because world 0 marks a null id.
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

World::World(WorldOptions options)
    : options_(std::move(options)),
      index_(nextWorldIndex()),
      templates_(options_.assetsDir, types_, log_),
      builder_(*this, types_, templates_, log_) {
    // The clock count is cut to its low 32 bits. A nonzero seed in the options gives the same
    // random sequence on each run.
    const auto seed = options_.seed
                          ? options_.seed
                          : static_cast<std::uint32_t>(
                                std::chrono::steady_clock::now().time_since_epoch().count());
    random_.seed(seed);
    registerEngineTypes(types_);
    addEngineSystems(*this);
    // The first world made on a thread becomes its current one without a Scope. A second world
    // leaves it alone and must be entered through a Scope, as step() and loadSceneNow() do.
    if (!current_)
        current_ = this;
}

World::~World() {
    {
        // Callbacks and destructors that run during the teardown can still reach this world
        // through current().
        Scope scope(*this);
        // Must come before systems_.clear(), since unloading calls sceneUnloaded() on each system
        // and object callbacks may still ask for one.
        unloadScene();
        scheduler_.clear();
        systems_.clear();
        // Last: objects going away still read and write it.
        destroyStates();
    }
    // After the scope: restoring it would otherwise leave this dying world current.
    if (current_ == this)
        current_ = nullptr;
}

std::uint32_t World::newStateIndex() {
    // The counter is shared by all worlds, so a type has the same index in each of them. A world
    // that uses only some of the types has empty entries in states_.
    static std::atomic<std::uint32_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void World::refuse(const char* what) const {
    throw SharedPassError(std::string(what) + " inside the shared update pass");
}

void* World::addState(std::uint32_t index, void* value, void (*destroy)(void*)) {
    if (index >= states_.size())
        states_.resize(index + 1);
    // Growing the vector leaves the entries in between with a null value, which state() reads as
    // not made yet. With states_ empty and index 3, entries 0 to 2 stay null.
    states_[index] = State{value, destroy};
    stateOrder_.push_back(index);
    return value;
}

void World::destroyStates() {
    // A state going away may still ask for another one: that one is made and goes too.
    while (!stateOrder_.empty()) {
        const std::uint32_t index = stateOrder_.back();
        stateOrder_.pop_back();
        // Copied out and cleared before the call: the destructor may ask for a state, which can
        // resize states_ and would leave a reference dangling. The cleared entry makes state()
        // build a new value instead of returning the dying one.
        State state = states_[index];
        states_[index] = State{};
        state.destroy(state.value);
    }
}

GameObject& World::allocate(std::string name, bool root) {
    refuseInSharedPass("creating an object");
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    if (++slot.generation == 0)
        slot.generation = 1;
    slot.world = index_;
    const ObjectPool::Lane lane = root ? ObjectPool::Lane::Roots : ObjectPool::Lane::Shared;
    slot.object.reset(
        new (lane) GameObject(*this, ObjectId{index, slot.generation, index_}, std::move(name)));
    slot.object->lane_ = lane;
    slot.object->creationOrder_ = nextCreationOrder_++;
    objects_.push_back(slot.object.get());
    componentsChanged(*slot.object);
    return *slot.object;
}

GameObject& World::createObject(std::string name, Transform* parent) {
    // The lane is chosen here from whether a parent was given, and this code does not change it if
    // the object is moved in the hierarchy later.
    GameObject& object = allocate(std::move(name), parent == nullptr);
    if (parent)
        object.transform().setParent(parent, false);
    return object;
}

void World::componentAdded(Component& component) {
    component.serial_ = nextSerial_++;
    component.type_ = types_.typeOf(component);
    if (freeRunSlots_.empty()) {
        component.runSlot_ = static_cast<std::uint32_t>(runnable_.size());
        runnable_.push_back(0);
    } else {
        component.runSlot_ = freeRunSlots_.back();
        freeRunSlots_.pop_back();
        runnable_[component.runSlot_] = 0;
    }
    // A class without the call is known at once, even if its instances never run (an inactive
    // health bar, say); others learn it when the default runs.
    const TypeInfo* type = component.type_;
    const bool shares = type && type->sharesUpdate;
    if ((!type || type->ownUpdate || shares) && !updaters_.idle(component, &Component::noUpdate_)) {
        updaters_.components.push_back({&component, component.runSlot_, shares});
        updaters_.anyShares = updaters_.anyShares || shares;
    }
    const bool sharesLate = type && type->sharesLateUpdate;
    if ((!type || type->ownLateUpdate || sharesLate) &&
        !lateUpdaters_.idle(component, &Component::noLateUpdate_)) {
        lateUpdaters_.components.push_back({&component, component.runSlot_, sharesLate});
        lateUpdaters_.anyShares = lateUpdaters_.anyShares || sharesLate;
    }
    GameObject& object = component.gameObject();
    if (builder_.building() || !object.activeInHierarchy() || object.destroyed())
        return;
    component.awoken_ = true;
    component.awake();
    refreshLive(object);
}

// The state and the flag change before the callback, so a nested call asking for the same state
// returns at once and one asking for the opposite is carried out.
void World::setLive(Component& component, bool live) {
    if (component.live_ == live)
        return;
    component.live_ = live;
    refreshRunnable(component);
    if (live) {
        // Switching off and on again before the first start() queues the component twice; step()
        // checks started_ and starts it once.
        if (!component.started_)
            pendingStart_.push_back(&component);
        component.onEnable();
    } else {
        component.onDisable();
    }
}

void World::refreshLive(GameObject& object) {
    // Index loop: a callback may add components to the object.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        // Worked out anew for each component, because the callback of an earlier one may have
        // deactivated or destroyed the object.
        const bool want = c.awoken_ && !c.destroyed_ && c.enabled_ && object.activeInHierarchy() &&
                          !object.destroyed();
        setLive(c, want);
    }
}

// Each component gets awake() and then, if enabled, onEnable() before the next one gets awake().
// Components awake already skip the first part, so this also serves an object that is switched on
// again.
void World::awakeObject(GameObject& object) {
    object.awoken_ = true;
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.destroyed_)
            continue;
        if (!c.awoken_) {
            c.awoken_ = true;
            c.awake();
        }
        // The components not reached yet stay asleep until the object is activated again, which
        // leads back here.
        if (!object.activeInHierarchy())
            return;  // awake() deactivated it
        setLive(c, c.enabled_ && !c.destroyed_);
    }
}

void World::componentEnabledChanged(Component& component) {
    // A sleeping component needs nothing now: awakeObject() reads enabled_ when it wakes it.
    if (builder_.building() || !component.awoken_ || component.destroyed_)
        return;
    const bool want = component.enabled_ && component.gameObject().activeInHierarchy() &&
                      !component.gameObject().destroyed();
    setLive(component, want);
}

void World::objectActiveChanged(GameObject& object) {
    if (builder_.building() || object.destroyed())
        return;
    if (object.activeInHierarchy()) {
        awakeObject(object);
    } else {
        refreshLive(object);
    }
}

void World::destroy(GameObject& object, float delaySeconds) {
    refuseInSharedPass("destroying an object");
    if (&object.world() != this)
        return;
    if (delaySeconds > 0) {
        pendingDestroy_.push_back({object.id(), time_.time + delaySeconds});
    } else {
        destroyQueue_.push_back(object.id());
    }
}

void World::destroy(Component& component) {
    refuseInSharedPass("destroying a component");
    componentRemovals_.push_back(&component);
}

GameObject* World::instantiate(const Template& tmpl, Vec3 position, Quat rotation,
                               Transform* parent) {
    refuseInSharedPass("instantiating a template");
    return builder_.instantiate(tmpl, position, rotation, parent);
}

GameObject* World::instantiate(std::string_view path, Vec3 position, Quat rotation) {
    refuseInSharedPass("instantiating a template");
    return builder_.instantiate(path, position, rotation);
}

// A plain name matches an active object at any depth. A path such as "A/B/C" looks for a root
// named "A" and asks its transform for "B/C"; if that fails, the search goes on to the next root
// named "A".
GameObject* World::find(std::string_view name) const {
    const auto slash = name.find('/');
    const std::string_view first = name.substr(0, slash);
    for (GameObject* o : objects_) {
        if (o->destroyed() || !o->activeInHierarchy())
            continue;
        if (slash == std::string_view::npos) {
            if (o->name() == name)
                return o;
        } else if (!o->transform().parent() && o->name() == first) {
            Transform* t = o->transform().find(name.substr(slash + 1));
            if (t && t->gameObject().activeInHierarchy())
                return &t->gameObject();
        }
    }
    return nullptr;
}

const std::vector<GameObject*>& World::taggedOrAll(std::string_view tag) const {
    static const std::vector<GameObject*> none;
    if (tag == TagIndex::kUntagged)
        return objects_;
    const std::vector<GameObject*>* tagged = tags_.find(tag);
    return tagged ? *tagged : none;
}

GameObject* World::findWithTag(std::string_view tag) const {
    for (GameObject* o : taggedOrAll(tag)) {
        if (!o->destroyed() && o->activeInHierarchy() && o->tag() == tag)
            return o;
    }
    return nullptr;
}

std::vector<GameObject*> World::findGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (GameObject* o : taggedOrAll(tag)) {
        if (!o->destroyed() && o->activeInHierarchy() && o->tag() == tag)
            out.push_back(o);
    }
    return out;
}

// Fails in two ways, both logged and answered with false: the class has no such operation, or the
// operation itself reports an error.
bool World::callOperation(Component& component, std::string_view op, const nlohmann::json& args) {
    const TypeInfo* type = component.type();
    const OperationInfo* info = type ? type->findOperation(op) : nullptr;
    if (!info) {
        log_.error("\"" + component.gameObject().name() + "\" has no operation \"" +
                   std::string(op) + "\"");
        return false;
    }
    std::string error;
    if (!info->call(component, args, error)) {
        log_.error("operation \"" + std::string(op) + "\" on \"" + component.gameObject().name() +
                   "\": " + error);
        return false;
    }
    return true;
}

bool World::callOperation(GameObject& object, std::string_view op, const nlohmann::json& args) {
    for (const auto& c : object.components()) {
        if (c->destroyed_ || !c->type() || !c->type()->findOperation(op))
            continue;
        // The first component that has the operation decides the result; if it fails there, later
        // components are not tried.
        return callOperation(*c, op, args);
    }
    log_.error("\"" + object.name() + "\" has no component with operation \"" + std::string(op) +
               "\"");
    return false;
}

void World::step(float unscaledDeltaSeconds) {
    Scope scope(*this);
    float dt = time_.fixedStep > 0 ? time_.fixedStep : unscaledDeltaSeconds;
    if (!(dt >= 0))
        dt = 0;
    dt = std::min(dt, time_.maximumDeltaTime);
    if (!(time_.timeScale >= 0))
        time_.timeScale = 0;
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += dt;
    time_.timeSinceLevelLoad += time_.deltaTime;
    ++time_.frameCount;

    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->beginFrame(*this);

    if (time_.fixedDeltaTime > 0) {
        fixedAccumulator_ += time_.deltaTime;
        int steps = 0;
        while (fixedAccumulator_ >= time_.fixedDeltaTime && steps < 16) {
            fixedAccumulator_ -= time_.fixedDeltaTime;
            ++steps;
            for (std::size_t i = 0; i < systems_.size(); ++i) {
                systems_[i]->fixedStep(*this, time_.fixedDeltaTime);
            }
        }
        if (steps == 16)
            fixedAccumulator_ = 0;  // far behind: drop the backlog
    }

    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (c->live_ && !c->started_) {
            c->started_ = true;
            refreshRunnable(*c);
            c->start();
        }
    }
    pendingStart_.clear();

    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->beforeUpdate(*this);

    runSharedUpdates(updaters_, &Component::updateShared, &TypeInfo::ownUpdate);
    runUpdates(updaters_, &Component::update, &Component::updateShared, &Component::noUpdate_);
    updaters_.shared.clear();

    scheduler_.tick(*this);
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->afterUpdate(*this);

    runSharedUpdates(lateUpdaters_, &Component::lateUpdateShared, &TypeInfo::ownLateUpdate);
    runUpdates(lateUpdaters_, &Component::lateUpdate, &Component::lateUpdateShared,
               &Component::noLateUpdate_);
    lateUpdaters_.shared.clear();
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->afterLateUpdate(*this);

    endOfFrame();
}

// The flag covers the one instance, the list its whole class. A component without a type can be
// recognised only by its flag.
bool World::UpdateList::idle(const Component& c, bool Component::*flag) const {
    return c.*flag ||
           (c.type_ && std::find(idleTypes.begin(), idleTypes.end(), c.type_) != idleTypes.end());
}

void World::runSharedUpdates(UpdateList& list, Component::SharedUpdate (Component::*call)(),
                             bool TypeInfo::*ownCall) {
    list.shared.clear();
    if (!list.anyShares)
        return;
    using Answer = Component::SharedUpdate;
    constexpr std::size_t kAhead = 8;
    const std::size_t count = list.components.size();
    list.shared.assign(count, Answer::Declined);
    // Each answer depends on its component alone, so they are the same however the ranges fall.
    WorkerPool& pool = system<WorkerPool>();
    struct Sharing {
        bool& flag;
        explicit Sharing(bool& f) : flag(f) { flag = true; }
        ~Sharing() { flag = false; }  // a refusal thrown on a worker comes back through here
    } sharing(sharing_);
    const auto owner = [&](std::size_t i) { return list.components[i].component->owner_; };
    pool.forRanges(count, [&](std::size_t begin, std::size_t end, std::size_t) {
        Scope scope(*this);
        // An object's components listed together stay on one thread and in order: a range
        // starts at the first of such a run and ends after its last.
        while (begin > 0 && begin < end && owner(begin) == owner(begin - 1))
            ++begin;
        while (end < count && end > begin && owner(end) == owner(end - 1))
            ++end;
        const auto takes = [&](std::size_t i) {
            return list.components[i].shares && runnable_[list.components[i].slot];
        };
        // Once one of an object's run is left to the ordered pass, those after it go the same
        // way: to update(), or to their shared update called in order (where they have no
        // update() of their own, whatever held them back).
        const GameObject* heldBack = nullptr;
        Answer heldAs = Answer::Declined;
        for (std::size_t i = begin; i < end; ++i) {
            // Asked for early, as in the ordered pass.
            if (i + kAhead < end && takes(i + kAhead))
                prefetchComponent(*list.components[i + kAhead].component);
            if (i + kAhead / 2 < end && takes(i + kAhead / 2))
                __builtin_prefetch(owner(i + kAhead / 2));
            const Runner r = list.components[i];
            if (!runnable_[r.slot])
                continue;
            const GameObject* o = r.component->owner_;
            if (o == heldBack) {
                const bool owns = r.component->type_ && r.component->type_->*ownCall;
                list.shared[i] = r.shares && (heldAs == Answer::InOrder || !owns)
                                     ? Answer::InOrder
                                     : Answer::Declined;
                continue;
            }
            if (r.shares)
                list.shared[i] = (r.component->*call)();
            const Answer a = list.shared[i];
            if (a == Answer::Declined || a == Answer::InOrder) {
                heldBack = o;
                heldAs = a;
            }
        }
    });
}

void World::runUpdates(UpdateList& list, void (Component::*call)(),
                       Component::SharedUpdate (Component::*shared)(), bool Component::*idle) {
    // Without answers of a shared pass the walk is the plain one, every branch on them gone.
    if (list.shared.empty())
        walkUpdates<false>(list, call, shared, idle);
    else
        walkUpdates<true>(list, call, shared, idle);
}

template <bool kShared>
void World::walkUpdates(UpdateList& list, void (Component::*call)(),
                        Component::SharedUpdate (Component::*shared)(), bool Component::*idle) {
    using Answer = Component::SharedUpdate;
    // Components added meanwhile wait for the next frame, as they have not started yet.
    const std::size_t count = list.components.size();
    const auto answer = [&](std::size_t i) {
        if constexpr (kShared)
            return list.shared[i];
        else
            return Answer::Declined;
    };
    // Done in the shared pass: nothing left in order.
    const auto calls = [&](std::size_t i) {
        return runnable_[list.components[i].slot] && answer(i) != Answer::Done;
    };
    bool dropped = false;
    // Most of a frame is waiting for memory: ask for a component some calls early, and for its
    // object once the component itself has arrived (or, for a finish, for what it will touch).
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count && calls(i + kAhead))
            prefetchComponent(*list.components[i + kAhead].component);
        if (i + kAhead / 2 < count && calls(i + kAhead / 2)) {
            const Component* ahead = list.components[i + kAhead / 2].component;
            if (answer(i + kAhead / 2) == Answer::DoneFinishInOrder)
                ahead->aheadOfFinish();
            else
                __builtin_prefetch(ahead->owner_);
        }
        if (!calls(i))
            continue;
        Component* c = list.components[i].component;
        if constexpr (kShared) {
            Answer a = answer(i);
            if (a == Answer::InOrder)
                a = (c->*shared)();  // now outside the shared pass
            if (a == Answer::DoneFinishInOrder) {
                c->finishSharedUpdate();
                continue;
            }
            if (a != Answer::Declined)
                continue;
        }
        (c->*call)();
        // A class with a shared update of its own stays listed: its default update() says
        // nothing of its next frames.
        if (c->*idle && !list.components[i].shares) {
            dropped = true;
            // The class's own default ran: the same holds for every instance, live or not.
            if (c->type_ && std::find(list.idleTypes.begin(), list.idleTypes.end(), c->type_) ==
                                list.idleTypes.end())
                list.idleTypes.push_back(c->type_);
        }
    }
    if (dropped) {
        std::erase_if(list.components,
                      [&](const Runner& r) { return !r.shares && list.idle(*r.component, idle); });
    }
}

// Marks and notifies a whole subtree but frees nothing; compact() does that later. A second
// request for the same object returns at once.
void World::destroyNow(GameObject& object) {
    if (object.destroyed_)
        return;
    object.transform().partsChanged();
    // Deactivate the whole subtree first so every live component hears onDisable, then onDestroy.
    std::vector<GameObject*> subtree;
    std::vector<Transform*> stack{&object.transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        subtree.push_back(&t->gameObject());
        // Pushed in reverse so that they are popped in order: for children A and B, A and
        // everything under it come before B.
        for (auto it = t->children().rbegin(); it != t->children().rend(); ++it)
            stack.push_back(*it);
    }
    for (GameObject* o : subtree) {
        // A child destroyed earlier in the frame is still in the tree: count it once.
        if (!o->destroyed_)
            doomedObjects_.push_back(o);
        // The whole subtree is marked before the first callback, so a callback that destroys a
        // relative finds it done, and refreshLive() cannot switch its components back on.
        o->destroyed_ = true;
    }
    for (GameObject* o : subtree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i)
            setLive(*o->components_[i], false);
    }
    for (GameObject* o : subtree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.destroyed_)
                continue;
            // A component that was never awakened gets no onDestroy(), but it is still marked and
            // freed.
            if (c.awoken_)
                c.onDestroy();
            c.destroyed_ = true;
            doomedComponents_.push_back(&c);
            // The object gets a new version number, so a handle that remembers the old one can
            // tell that it must look again.
            componentsChanged(*o);
        }
    }
    needsCompact_ = true;
}

// Same order as for a whole object: onDisable() if live, onDestroy() if awakened, then the mark. A
// component queued twice is stopped by the check on top.
void World::removeComponentNow(Component& component) {
    if (component.destroyed_)
        return;
    component.transform().partsChanged();
    setLive(component, false);
    if (component.awoken_)
        component.onDestroy();
    component.destroyed_ = true;
    doomedComponents_.push_back(&component);
    componentsChanged(component.gameObject());
    needsCompact_ = true;
}

void World::compact() {
    if (!needsCompact_)
        return;
    needsCompact_ = false;
    // Only what was destroyed is read: a pass over every component or object would wait for
    // memory all over the heap.
    constexpr std::uint8_t kGone = 2;
    for (Component* c : doomedComponents_)
        runnable_[c->runSlot_] = kGone;
    auto goneRunner = [this](const Runner& r) { return runnable_[r.slot] == kGone; };
    std::erase_if(updaters_.components, goneRunner);
    std::erase_if(lateUpdaters_.components, goneRunner);
    std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_; });
    std::vector<GameObject*> trimmed;
    for (Component* c : doomedComponents_) {
        runnable_[c->runSlot_] = 0;
        freeRunSlots_.push_back(c->runSlot_);
        if (!c->owner_->destroyed_)
            trimmed.push_back(c->owner_);
    }
    doomedComponents_.clear();
    std::sort(trimmed.begin(), trimmed.end());
    trimmed.erase(std::unique(trimmed.begin(), trimmed.end()), trimmed.end());
    for (GameObject* o : trimmed) {
        std::erase_if(o->components_,
                      [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
    }
    if (doomedObjects_.empty())
        return;
    std::vector<GameObject*> dead;
    dead.swap(doomedObjects_);
    std::vector<GameObject*> sorted = dead;
    std::sort(sorted.begin(), sorted.end());
    std::erase_if(objects_, [&sorted](GameObject* o) {
        return std::binary_search(sorted.begin(), sorted.end(), o);
    });
    tags_.removeAll(sorted);
    for (GameObject* o : dead) {
        Transform* parent = o->transform().parent();
        if (parent && !parent->gameObject().destroyed_)
            o->transform().detachFromParent();
    }
    for (GameObject* o : dead) {
        const ObjectId id = o->id();
        slots_[id.slot].object.reset();
        freeSlots_.push_back(id.slot);
    }
}

void World::endOfFrame() {
    if (!pendingDestroy_.empty()) {
        for (auto& p : pendingDestroy_) {
            if (p.due <= time_.time) {
                destroyQueue_.push_back(p.object);
                // A null id marks the entry as handled, and the pass below removes those together.
                p.object = {};
            }
        }
        pendingDestroy_.erase(
            std::remove_if(pendingDestroy_.begin(), pendingDestroy_.end(),
                           [](const PendingDestroy& p) { return p.object.isNull(); }),
            pendingDestroy_.end());
    }
    // Callbacks may destroy more; keep going until nothing is queued.
    for (int round = 0; round < 64 && (!destroyQueue_.empty() || !componentRemovals_.empty());
         ++round) {
        // Swapped into a local list, so callbacks can queue more without disturbing the loop; the
        // next round takes those. What is left after 64 rounds stays queued for the next frame.
        std::vector<ObjectId> objects;
        objects.swap(destroyQueue_);
        for (ObjectId id : objects) {
            // An object queued twice is still found here, as nothing has been freed yet, and
            // destroyNow() ignores the second call.
            if (GameObject* o = get(id))
                destroyNow(*o);
        }
        std::vector<Component*> removals;
        removals.swap(componentRemovals_);
        for (Component* c : removals) {
            // The pointer is valid: components are only freed by compact(), below.
            removeComponentNow(*c);
        }
    }
    compact();

    if (!pendingScene_.empty()) {
        std::string name;
        // Emptied before loading, so a scene requested during the load is kept for the end of the
        // next frame instead of being lost.
        name.swap(pendingScene_);
        loadSceneNow(name);
    }
}

void World::unloadScene() {
    // Works on a copy, since callbacks may create objects and grow objects_. Only roots are
    // destroyed here; their children go with them.
    for (GameObject* o : std::vector<GameObject*>(objects_)) {
        if (!o->transform().parent())
            destroyNow(*o);
    }
    compact();
    scheduler_.clear();
    pendingDestroy_.clear();
    destroyQueue_.clear();
    // After compact() these raw pointers would refer to freed components, so the queue must not
    // live on into the next scene.
    componentRemovals_.clear();
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->sceneUnloaded(*this);
}

void World::loadScene(std::string_view name) {
    // Several requests in one frame overwrite each other, and the last one wins.
    pendingScene_ = std::string(name);
}

bool World::loadSceneNow(std::string_view name) {
    Scope scope(*this);
    // Loaded before the old scene is touched, so a failure leaves that scene running.
    const Template* scene = templates_.loadScene(name);
    if (!scene) {
        log_.error("loadScene: cannot load scene \"" + std::string(name) + "\"");
        return false;
    }
    unloadScene();
    sceneName_ = std::string(name);
    ++sceneLoads_;
    time_.timeSinceLevelLoad = 0;

    builder_.buildScene(*scene);
    // Listeners run after the build, so they find the new scene's objects in place and sceneName()
    // already changed.
    for (auto& listener : sceneListeners_)
        listener(sceneName_);
    return true;
}

}  // namespace sl
