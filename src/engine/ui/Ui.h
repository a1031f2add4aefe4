#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Overlay.h"
#include "engine/scene/Component.h"
#include "engine/scene/Subsystem.h"
#include "engine/ui/Box.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Pointer.h"

namespace engine {

class Canvas;
class Font;
class Rect;

/// The interface: `App().State<Ui>()`. Each frame it lays out the canvases, gives the pointers to the widgets under
/// them, and draws the canvases into its overlay, which the frame's picture shows over the cameras'.
///
/// Pointers: a press goes to the topmost pointer target under it, or to the first object above that handles it;
/// that object keeps the pointer (up and click reach it wherever the pointer goes), and so does the one that takes
/// the drag. Every finger is routed on its own, so several widgets work at once. The mouse, while free, is one
/// more finger; its wheel is a pinch (`Input::Pinch`), not a scroll.
class Ui : public Subsystem {
public:
    static constexpr const char* kDefaultFont = "ui/fonts/RobotoRegular.yaml";
    /// Pixels a press must move, at 1080 lines, before it becomes a drag.
    static constexpr float kDragThreshold = 12;

    Ui();
    ~Ui() override;

    void HandlePointers() override;
    void Prepare() override;

    /// What was drawn in the last `Prepare`: nothing when it was not to be drawn.
    const engine::Overlay& Overlay() const { return overlay; }
    /// Whether `Prepare` draws the canvases, or only lays them out for a frame that will not be shown.
    void SetDrawing(bool on) { drawing = on; }
    GlyphAtlas& Atlas() { return atlas; }
    const Font& DefaultFont();

    /// Sets every rectangle on every canvas for the present screen.
    void LayOut();
    /// The topmost pointer target at a screen point, or null.
    Object* Hit(Vec2 pixels) const;
    /// The live record of a pointer that is down, or null.
    PointerEvent* FindPointer(int id) const;

    /// Draws `popup` over the rest of its canvas, outside any mask, and gives it pointers first. A press anywhere
    /// else closes it, calling `dismissed`, and goes no further.
    void OpenPopup(Rect& popup, std::function<void()> dismissed);
    void ClosePopup(const Rect& popup);
    bool IsPopupOpen(const Rect& popup) const;

    /// Gives an event to every handler of that kind on the object that is active and enabled; whether there was one.
    template <class Handler>
    static bool Send(Object& target, PointerEvent& event, void (Handler::*method)(PointerEvent&));
    /// The first object from `from` upwards with an active, enabled handler of that kind.
    template <class Handler>
    static Object* FindHandler(Object* from);
    /// Hands an event on to the next object above `from` that handles it.
    template <class Handler>
    static bool PassOn(Object& from, PointerEvent& event, void (Handler::*method)(PointerEvent&)) {
        Object* next = FindHandler<Handler>(from.Parent());
        return next && Send(*next, event, method);
    }

private:
    friend class Canvas;

    struct Popup {
        Ref<Rect> Of;
        std::function<void()> Dismissed;
    };
    struct DrawState;

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    std::vector<Canvas*> Canvases(bool topFirst) const;

    void LayOut(Rect& rect, const Affine& parentFrame, const Affine& canvasToScreen);
    void Draw(Object& object, DrawState state, bool popupPass);
    void DrawAll();
    Object* HitIn(Object& object, Vec2 pixels, bool skipPopups) const;
    bool InsidePopup(const Object* object) const;
    bool IsPopup(const Object& object) const;

    void Press(PointerEvent& pointer);
    void Move(PointerEvent& pointer);
    void Release(PointerEvent& pointer);
    void Hover(PointerEvent& pointer, Object* over);
    float DragThreshold() const;

    engine::Overlay overlay;
    bool drawing = true;
    GlyphAtlas atlas;
    std::shared_ptr<Font> defaultFont;
    std::vector<Ref<Canvas>> canvases;
    std::map<int, std::shared_ptr<PointerEvent>> pointers;
    std::map<int, std::vector<Ref<Object>>> hovered;
    std::vector<Popup> popups;
};

template <class Handler>
bool Ui::Send(Object& target, PointerEvent& event, void (Handler::*method)(PointerEvent&)) {
    if (!target.ActiveInHierarchy()) return false;
    bool heard = false;
    std::vector<Ref<Component>> listeners;
    for (const auto& component : target.Components()) {
        if (dynamic_cast<Handler*>(component.get()) && component->IsActiveAndEnabled())
            listeners.emplace_back(*component);
    }
    for (const Ref<Component>& listener : listeners) {
        if (!listener || !listener->IsActiveAndEnabled()) continue;
        heard = true;
        Contain([&] { (dynamic_cast<Handler*>(listener.Get())->*method)(event); });
    }
    return heard;
}

template <class Handler>
Object* Ui::FindHandler(Object* from) {
    for (Object* at = from; at; at = at->Parent()) {
        for (const auto& component : at->Components()) {
            if (dynamic_cast<Handler*>(component.get()) && component->IsActiveAndEnabled()) return at;
        }
    }
    return nullptr;
}

}  // namespace engine
