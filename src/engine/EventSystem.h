#pragma once

#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CanvasGroup.h"
#include "engine/Math.h"
#include "engine/ObjectRef.h"
#include "engine/PointerEvent.h"
#include "engine/RectTransform.h"
#include "engine/System.h"
#include "engine/UiElement.h"

namespace sl {

class Canvas;
class Component;
class GameObject;
class Graphic;
class Selectable;
class World;
struct TypeInfo;

// Routes the pointer to the widgets. At the start of every frame, after input is read, it lays
// out the screen-space canvases, finds the top-most graphic with raycastTarget under each pointer
// (later siblings and higher canvas sortingOrder on top; inactive objects, disabled components
// and branches under a canvas group with blocksRaycasts off are left out) and sends the pointer
// events to the nearest object at or above it with a PointerHandler (Selectable, EventTrigger):
// enter and exit, down (which also makes it the current selection, or clears the selection when
// nothing selectable is pressed), drag, up, and a click when the pointer goes up over the object
// it went down on. With fingers on the screen every touch is a pointer of its own; otherwise the
// mouse is, button 0.
class EventSystem : public System {
public:
    void beginFrame(World& world) override;
    void afterLateUpdate(World& world) override;
    void sceneUnloaded(World& world) override;

    // Whether the mouse, or the first finger while touching, was over a raycast target at the
    // start of the frame.
    bool isPointerOverUI() const { return overUi_; }
    // The same for one pointer: PointerEvent::kMouse or a finger id.
    bool isPointerOverUI(int pointerId) const;
    // The widget just pressed; it stays until the next press.
    GameObject* currentSelected() const { return selected_.get(); }
    void setSelected(GameObject* object) { selected_ = ObjectRef(object); }

    // The top-most object with a raycast target at that screen point, on the widgets as they are
    // now.
    GameObject* raycast(World& world, Vec2 screen);
    // Every graphic in draw order, laid out as things are now (the renderer calls this once the
    // frame is done). Valid until objects are next destroyed.
    const std::vector<UiElement>& drawList(World& world);

    // For headless runs: the pointer goes down at the centre of the named active object's rect in
    // the next frame and up in the frame after, through the same path as a player's click. A click
    // asked for while one is under way waits for it. Returns false, with an error in the log, when
    // the object cannot be clicked now (a queued click reports this when it starts).
    bool click(World& world, std::string_view objectName);
    bool clickAt(World& world, Vec2 screen);
    bool clicking() const { return stage_ != Stage::Idle || !clicks_.empty(); }

    // Canvases report themselves while enabled.
    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);

private:
    struct Pointer {
        int id = 0;
        bool used = false;
        bool seen = false;
        bool over = false;
        bool pressing = false;
        ObjectRef hover;  // handler under it
        ObjectRef press;  // handler it went down on
        Vec2 pressPosition{0, 0};
    };
    struct TintEntry {
        Selectable* selectable;
        Graphic* graphic;
        bool groupsInteractable;
    };
    // What the layout cares about in a component, found from its registered type (cheaper than
    // a chain of casts on every component of every widget each frame).
    static constexpr unsigned kRect = 1;
    static constexpr unsigned kCanvas = 2;
    static constexpr unsigned kGroup = 4;
    static constexpr unsigned kOutline = 8;
    static constexpr unsigned kGraphic = 16;
    static constexpr unsigned kSelectable = 32;
    struct KindTypes {
        const TypeInfo* rect = nullptr;
        const TypeInfo* canvas = nullptr;
        const TypeInfo* group = nullptr;
        const TypeInfo* outline = nullptr;
        const TypeInfo* graphic = nullptr;
        const TypeInfo* selectable = nullptr;
    };
    unsigned kindOf(const Component& component) const;
    struct PendingClick {
        std::string name;  // empty: at `at`
        Vec2 at{0, 0};
    };
    enum class Stage { Idle, Down, Up };

    void rebuild(World& world);
    void visit(GameObject& object, const RectTransform::Frame& outer, CanvasGroup::Combined groups,
               const Canvas& canvas, bool isRoot);
    void refreshTints();
    const UiElement* hit(Vec2 screen) const;
    Pointer* pointer(int id);
    void process(Pointer& p, Vec2 position, bool down, bool held, bool up, bool canceled,
                 bool hovers);
    void setHover(Pointer& p, GameObject* handler, Vec2 position);
    void press(Pointer& p, GameObject* handler, Vec2 position);
    void release(Pointer& p, GameObject* handler, Vec2 position, bool canceled);
    void drag(Pointer& p, Vec2 position);
    void forget(Pointer& p);
    bool startClick(World& world, const PendingClick& click);

    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> sorted_;
    std::vector<UiElement> elements_;
    std::vector<TintEntry> tints_;
    KindTypes kinds_;
    std::array<Pointer, 16> pointers_{};
    ObjectRef selected_;
    bool overUi_ = false;

    std::deque<PendingClick> clicks_;
    Stage stage_ = Stage::Idle;
};

}  // namespace sl
