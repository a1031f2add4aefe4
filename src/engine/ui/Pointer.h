#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Object;

/// One finger (or the free mouse) from landing to lifting. The interface keeps one record a pointer and updates it
/// every frame while the pointer is down; a widget may keep it (`Share`) to read where the finger is now, and after
/// the lift it keeps the last place. Handlers may also change who gets the rest of the press: setting `Pressed` or
/// `Dragged` hands it on.
struct PointerEvent : std::enable_shared_from_this<PointerEvent> {
    int Id = 0;
    Vec2 Position{0, 0};       ///< screen pixels from the bottom-left corner
    Vec2 Delta{0, 0};          ///< movement in this frame
    Vec2 PressPosition{0, 0};  ///< where it landed
    double PressTime = 0;      ///< real seconds
    bool Down = true;
    bool Dragging = false;
    bool Cancelled = false;  ///< lifted by the game, not the player (focus lost): it clicks nothing

    Ref<Object> Hit;      ///< what it landed on
    Ref<Object> Pressed;  ///< what took the press: gets up and click
    Ref<Object> Dragged;  ///< what takes the drag: gets drag and end of drag

    std::shared_ptr<PointerEvent> Share() { return shared_from_this(); }
};

// What an object's components implement to hear pointers. Each event goes to every component of the object that
// handles it, and the object is the first one upwards from what was hit that has such a handler.

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEvent& event) = 0;
};

/// Goes to the object that took the press, wherever the pointer is now.
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEvent& event) = 0;
};

/// A press and a lift on the same object, without a drag in between being taken by another.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEvent& event) = 0;
};

/// Once the pointer has moved past the drag threshold. A drag taken by another object than the pressed one ends the
/// press: the pressed one hears up and no click.
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEvent& event) = 0;
};

/// Every frame in which a dragging pointer moved. An object that begins drags also needs this.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(PointerEvent& event) = 0;
};

class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(PointerEvent& event) = 0;
};

/// When the pointer comes over the object or one of its children, and when it leaves them or lifts.
class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEvent& event) = 0;
};

class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(PointerEvent& event) = 0;
};

}  // namespace engine
