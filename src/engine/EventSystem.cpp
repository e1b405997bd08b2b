/*
 * Turns the enabled canvases into a flat list of drawn elements and turns pointer input into
 * events on the objects behind them. rebuild() sorts the canvases and visit() walks each tree,
 * appending to elements_ from back to front; hit() reads that list from its end. beginFrame()
 * rebuilds first, then feeds each pointer through process(), which compares the new hit with the
 * hover and press kept in its slot. Those slots hold ObjectRefs because handlers may destroy
 * objects, while elements_ and tints_ hold raw pointers and are refilled on every rebuild.
 * Simulated clicks only drive the input source, so they take the same route.
 */
#include "engine/EventSystem.h"

#include <algorithm>

#include "engine/Canvas.h"
#include "engine/Graphic.h"
#include "engine/InputSystem.h"
#include "engine/Outline.h"
#include "engine/PointerHandler.h"
#include "engine/Selectable.h"
#include "engine/World.h"

namespace sl {

namespace {

// Handlers may add components, so this indexes rather than iterates.
template <class F>
void forHandlers(GameObject& object, F&& f) {
    const auto& components = object.components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (auto* h = dynamic_cast<PointerHandler*>(c); h && c->isActiveAndEnabled())
            f(*h);
    }
}

// The nearest object at or above `object` that takes pointer events.
GameObject* handlerFor(GameObject* object) {
    // The hit is often a plain graphic, such as a label inside a button, so the search climbs
    // until an object has an enabled handler. An object whose handlers are all disabled is passed
    // over, and its ancestor gets the events.
    for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            if (dynamic_cast<const PointerHandler*>(c.get()) && c->isActiveAndEnabled())
                return &t->gameObject();
        }
    }
    return nullptr;
}

}  // namespace

void EventSystem::addCanvas(Canvas& canvas) {
    // A canvas listed twice would be laid out twice, doubling its elements.
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
        canvases_.push_back(&canvas);
}

void EventSystem::removeCanvas(Canvas& canvas) {
    std::erase(canvases_, &canvas);
}

void EventSystem::rebuild(World& world) {
    if (canvases_.empty()) {
        // Every world has this system from the start; a frame without a canvas costs nothing here.
        elements_.clear();
        tints_.clear();
        sorted_.clear();
        return;
    }
    const TypeRegistry& types = world.types();
    // Looked up on each rebuild because the types belong to the registry of the world passed in.
    // kindOf() relies on them, so this must come before any visit().
    kinds_ = {types.of<RectTransform>(), types.of<Canvas>(),  types.of<CanvasGroup>(),
              types.of<Outline>(),       types.of<Graphic>(), types.of<Selectable>()};
    elements_.clear();
    tints_.clear();
    // Lower sortingOrder comes first and ends up underneath. Equal orders fall back to serial:
    // orders 1, 0, 1 with serials 5, 9, 3 give serials 9, 3, 5.
    sorted_.assign(canvases_.begin(), canvases_.end());
    // Insertion sort: stable, in place, and the list is short.
    for (std::size_t i = 1; i < sorted_.size(); ++i) {
        Canvas* c = sorted_[i];
        std::size_t j = i;
        for (; j > 0; --j) {
            const Canvas* prev = sorted_[j - 1];
            if (prev->sortingOrder < c->sortingOrder ||
                (prev->sortingOrder == c->sortingOrder && prev->serial() < c->serial())) {
                break;
            }
            sorted_[j] = sorted_[j - 1];
        }
        sorted_[j] = c;
    }
    for (Canvas* canvas : sorted_) {
        // An inner canvas is reached through its root's tree, so starting from it here as well
        // would add its elements twice.
        if (!canvas->isActiveAndEnabled() || !canvas->isRootCanvas())
            continue;
        GameObject& object = canvas->gameObject();
        // Groups are gathered from the parent upwards only, since visit() applies the canvas
        // object's own group. Starting at the object itself would count that group twice.
        const Transform* parent = object.transform().parent();
        const CanvasGroup::Combined groups =
            parent ? CanvasGroup::at(parent->gameObject()) : CanvasGroup::Combined{};
        visit(object, RectTransform::rootFrame(*canvas, world.screen()), groups, *canvas, true);
    }
}

unsigned EventSystem::kindOf(const Component& component) const {
    const TypeInfo* type = component.type();
    if (!type) {
        // Made in code from an unregistered class: ask the class itself.
        return (dynamic_cast<const RectTransform*>(&component) ? kRect : 0u) |
               (dynamic_cast<const Canvas*>(&component) ? kCanvas : 0u) |
               (dynamic_cast<const CanvasGroup*>(&component) ? kGroup : 0u) |
               (dynamic_cast<const Outline*>(&component) ? kOutline : 0u) |
               (dynamic_cast<const Graphic*>(&component) ? kGraphic : 0u) |
               (dynamic_cast<const Selectable*>(&component) ? kSelectable : 0u);
    }
    // Climbs from the component's class to its bases and stops at the first known one, so a class
    // derived from Graphic answers kGraphic. This path gives a single bit, where the casts above
    // may set several.
    for (; type; type = type->base) {
        if (type == kinds_.rect)
            return kRect;
        if (type == kinds_.canvas)
            return kCanvas;
        if (type == kinds_.group)
            return kGroup;
        if (type == kinds_.outline)
            return kOutline;
        if (type == kinds_.graphic)
            return kGraphic;
        if (type == kinds_.selectable)
            return kSelectable;
    }
    return 0;
}

// Appends one object and then its children. `groups` is passed by value, so a group met here
// affects this object and its descendants but not its siblings.
void EventSystem::visit(GameObject& object, const RectTransform::Frame& outer,
                        CanvasGroup::Combined groups, const Canvas& canvas, bool isRoot) {
    if (!object.activeInHierarchy())
        return;
    const auto& components = object.components();
    const RectTransform* rt = nullptr;
    const Outline* outline = nullptr;
    Graphic* own = nullptr;
    unsigned present = 0;
    // This pass finishes before anything is emitted, so a group or outline listed after a graphic
    // on the same object still applies to it.
    for (const auto& owned : components) {
        Component* c = owned.get();
        const unsigned kind = kindOf(*c);
        // Taken before the enabled check: a RectTransform places its object even when disabled.
        if (kind & kRect) {
            rt = static_cast<const RectTransform*>(c);
            continue;
        }
        if (!kind || !c->isActiveAndEnabled()) {
            if ((kind & kCanvas) && !isRoot)
                return;  // a switched-off inner canvas hides its branch
            continue;
        }
        present |= kind;
        if (kind & kGroup)
            groups = static_cast<const CanvasGroup*>(c)->apply(groups);
        if ((kind & kOutline) && !outline)
            outline = static_cast<const Outline*>(c);
        if ((kind & kGraphic) && !own)
            own = static_cast<Graphic*>(c);
    }
    // The root's frame already comes from rootFrame(), so its own rect must not be applied again.
    // An object without a RectTransform hands its parent's frame on unchanged.
    const RectTransform::Frame frame = isRoot || !rt ? outer : rt->childFrame(outer);
    // Tints are set before the loop below asks this object's graphics for their draw colour.
    if (present & kSelectable) {
        for (const auto& owned : components) {
            Component* c = owned.get();
            if (!(kindOf(*c) & kSelectable) || !c->isActiveAndEnabled())
                continue;
            auto* s = static_cast<Selectable*>(c);
            Graphic* g = s->targetGraphic.get();
            // Without a target graphic, the tint goes to the first enabled graphic on the same
            // object. If there is none either, the entry stays with a null graphic and
            // refreshTints() skips it.
            if (!g)
                g = own;
            if (g)
                g->setTint(s->tintFor(groups.interactable));
            tints_.push_back({s, g, groups.interactable});
        }
    }
    if (present & kGraphic) {
        for (const auto& owned : components) {
            Component* c = owned.get();
            if (!(kindOf(*c) & kGraphic) || !c->isActiveAndEnabled())
                continue;
            const auto* g = static_cast<const Graphic*>(c);
            UiElement e;
            e.object = &object;
            e.graphic = g;
            e.canvas = &canvas;
            e.outline = outline;
            e.rect = frame.rect();
            e.color = g->drawColor(groups.alpha);
            e.scale = frame.scale.y;
            // One refusal is enough to let the pointer through to what lies below. Elements of a
            // world-space canvas are drawn but never hit.
            e.raycast = g->raycastTarget && groups.blocksRaycasts && !canvas.isWorldSpace();
            elements_.push_back(e);
        }
    }
    // Children follow their parent and later siblings follow earlier ones, which is the order
    // hit() needs to find the top-most first.
    const auto& children = object.transform().children();
    for (std::size_t i = 0; i < children.size(); ++i)
        visit(children[i]->gameObject(), frame, groups, canvas, false);
}

// Runs after the events of the frame, when a press or hover may have changed what tintFor()
// answers, and reuses the group state recorded by visit() instead of laying out again.
void EventSystem::refreshTints() {
    for (const TintEntry& t : tints_) {
        if (t.graphic && t.selectable->isActiveAndEnabled())
            t.graphic->setTint(t.selectable->tintFor(t.groupsInteractable));
    }
}

const UiElement* EventSystem::hit(Vec2 screen) const {
    // The test comes before the decrement, so an empty list ends at once and the unsigned index
    // does not wrap: with three elements, i runs 2, 1, 0.
    for (std::size_t i = elements_.size(); i-- > 0;) {
        const UiElement& e = elements_[i];
        if (e.raycast && e.rect.contains(screen))
            return &e;
    }
    return nullptr;
}

EventSystem::Pointer* EventSystem::pointer(int id) {
    Pointer* free = nullptr;
    // All slots are searched for the id before a free one is claimed, since a free slot may lie
    // ahead of the one already in use.
    for (Pointer& p : pointers_) {
        if (p.used && p.id == id)
            return &p;
        if (!p.used && !free)
            free = &p;
    }
    if (free) {
        *free = Pointer{};
        free->id = id;
        free->used = true;
    }
    return free;  // nullptr: more fingers than we track
}

bool EventSystem::isPointerOverUI(int pointerId) const {
    for (const Pointer& p : pointers_) {
        if (p.used && p.id == pointerId)
            return p.over;
    }
    return false;
}

void EventSystem::beginFrame(World& world) {
    // Input has read this frame already: it runs first (World::addEngineSystems).
    const InputSystem& input = world.system<InputSystem>();
    rebuild(world);

    for (Pointer& p : pointers_)
        p.seen = false;
    const Pointer* primary = nullptr;
    // While any finger is down the mouse is not processed, so its slot stays unseen and is dropped
    // by the loop below.
    if (input.touchCount() > 0) {
        for (const Touch& t : input.touches()) {
            Pointer* p = pointer(t.fingerId);
            if (!p)
                continue;
            p->seen = true;
            // An ended touch passes `hovers` as false, so that its widget gets an exit after the
            // release; the mouse stays hovering.
            const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            process(*p, t.position, t.phase == TouchPhase::Began, !ended, ended,
                    t.phase == TouchPhase::Canceled, !ended);
            if (!primary)
                primary = p;
        }
    } else if (input.mousePresent()) {
        if (Pointer* p = pointer(PointerEvent::kMouse)) {
            p->seen = true;
            process(*p, input.mousePosition(), input.getMouseButtonDown(0), input.getMouseButton(0),
                    input.getMouseButtonUp(0), false, true);
            primary = p;
        }
    }
    for (Pointer& p : pointers_) {
        if (p.used && !p.seen)
            forget(p);
    }
    overUi_ = primary && primary->over;
    refreshTints();
}

void EventSystem::process(Pointer& p, Vec2 position, bool down, bool held, bool up, bool canceled,
                          bool hovers) {
    // The hit is taken once, so all events of this step agree on one handler even if a callback
    // moves widgets.
    const UiElement* e = hit(position);
    p.over = e != nullptr;
    GameObject* handler = handlerFor(e ? e->object : nullptr);
    if (hovers)
        setHover(p, handler, position);
    // A release and a new press may both fall in one frame, in either order.
    if (up && p.pressing)
        release(p, handler, position, canceled);
    if (down)
        press(p, handler, position);
    if (held && p.pressing)
        drag(p, position);
    if (up && p.pressing && !held)
        release(p, handler, position, canceled);
    if (!hovers)
        setHover(p, nullptr, position);
}

void EventSystem::setHover(Pointer& p, GameObject* handler, Vec2 position) {
    GameObject* old = p.hover.get();
    if (old == handler)
        return;
    // The new hover is stored before the callbacks and read back after the exit events, because an
    // exit handler may destroy the object about to be entered.
    p.hover = ObjectRef(handler);
    const PointerEvent event{p.id, position, p.pressPosition};
    if (old)
        forHandlers(*old, [&](PointerHandler& h) { h.onPointerExit(event); });
    if (GameObject* now = p.hover.get())
        forHandlers(*now, [&](PointerHandler& h) { h.onPointerEnter(event); });
}

void EventSystem::press(Pointer& p, GameObject* handler, Vec2 position) {
    p.pressing = true;
    p.press = ObjectRef(handler);
    p.pressPosition = position;
    bool selectable = false;
    if (handler) {
        for (const auto& c : handler->components()) {
            auto* s = dynamic_cast<const Selectable*>(c.get());
            selectable = selectable || (s && s->isActiveAndEnabled() && s->isInteractable());
        }
    }
    // Settled before onPointerDown(), so a handler that calls setSelected() has the last word.
    selected_ = ObjectRef(selectable ? handler : nullptr);
    if (!handler)
        return;
    const PointerEvent event{p.id, position, position};
    forHandlers(*handler, [&](PointerHandler& h) { h.onPointerDown(event); });
}

void EventSystem::release(Pointer& p, GameObject* handler, Vec2 position, bool canceled) {
    // The target is copied and the press cleared before any callback, so handlers already find the
    // pointer released.
    const ObjectRef target = p.press;
    p.pressing = false;
    p.press.reset();
    GameObject* object = target.get();
    if (!object)
        return;
    const PointerEvent event{p.id, position, p.pressPosition};
    forHandlers(*object, [&](PointerHandler& h) { h.onPointerUp(event); });
    // Pressing A and letting go over B gives A its onPointerUp() but gives neither a click.
    if (canceled || !handler || ObjectRef(handler) != target)
        return;
    if (GameObject* still = target.get())
        forHandlers(*still, [&](PointerHandler& h) { h.onPointerClick(event); });
}

void EventSystem::drag(Pointer& p, Vec2 position) {
    // Drags go to the object that was pressed, wherever the pointer is now, on every held frame,
    // including the first and those without movement.
    if (GameObject* object = p.press.get()) {
        const PointerEvent event{p.id, position, p.pressPosition};
        forHandlers(*object, [&](PointerHandler& h) { h.onDrag(event); });
    }
}

void EventSystem::forget(Pointer& p) {
    // The pointer vanished without a reported release, so its press ends as canceled, without a
    // click. Its last position is not kept, so the press position stands in for it.
    if (p.pressing)
        release(p, nullptr, p.pressPosition, true);
    setHover(p, nullptr, p.pressPosition);
    p = Pointer{};
}

// Drops hover, press and selection without sending exit or up events. Canvases and queued clicks
// are left alone, so a waiting click is looked up among the objects present when it starts.
void EventSystem::sceneUnloaded(World&) {
    pointers_ = {};
    selected_.reset();
    elements_.clear();
    tints_.clear();
    overUi_ = false;
}

GameObject* EventSystem::raycast(World& world, Vec2 screen) {
    rebuild(world);
    const UiElement* e = hit(screen);
    return e ? e->object : nullptr;
}

const std::vector<UiElement>& EventSystem::drawList(World& world) {
    rebuild(world);
    return elements_;
}

bool EventSystem::click(World& world, std::string_view objectName) {
    PendingClick pending{std::string(objectName)};
    if (!clicking())
        return startClick(world, pending);
    // Only queued here: true does not mean the object exists, since the name is resolved when the
    // click starts.
    clicks_.push_back(std::move(pending));
    return true;
}

bool EventSystem::clickAt(World& world, Vec2 screen) {
    PendingClick pending{std::string(), screen};
    if (!clicking())
        return startClick(world, pending);
    clicks_.push_back(std::move(pending));
    return true;
}

bool EventSystem::startClick(World& world, const PendingClick& click) {
    Vec2 at = click.at;
    if (!click.name.empty()) {
        GameObject* object = world.find(click.name);
        if (!object) {
            world.log().error("click: no active object named \"" + click.name + "\"");
            return false;
        }
        const auto* rt = object->getComponent<RectTransform>();
        const Canvas* canvas = rt ? rt->canvas() : nullptr;
        // World-space elements are never hit, so a click aimed at one could not reach it.
        if (!canvas || canvas->isWorldSpace()) {
            world.log().error("click: \"" + click.name + "\" is not a widget on a screen canvas");
            return false;
        }
        at = rt->worldRect().center();
    }
    InputSource& source = world.system<InputSystem>().source();
    source.movePointer(at);
    source.setMouseButton(0, true);
    stage_ = Stage::Down;
    return true;
}

// A queued click started at the end of frame 10 is read as down in 11, lifted at the end of 11 and
// read as up in 12. The next one can start at the end of 12.
void EventSystem::afterLateUpdate(World& world) {
    if (stage_ == Stage::Down) {
        world.system<InputSystem>().source().setMouseButton(0, false);
        stage_ = Stage::Up;
        return;
    }
    if (stage_ == Stage::Up)
        stage_ = Stage::Idle;
    // A click that fails leaves the stage Idle, so the next is tried at once; one that starts sets
    // Down and ends the loop.
    while (stage_ == Stage::Idle && !clicks_.empty()) {
        const PendingClick next = std::move(clicks_.front());
        clicks_.pop_front();
        startClick(world, next);
    }
}

}  // namespace sl
