#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/WiredCall.h"

namespace engine {

class Graphic;
template <class T>
class Fields;

/// A widget that can be pressed: it tints its target graphic for its state and shrinks a little while pressed.
/// Not interactable, or under a canvas group that is not, it ignores pointers and shows the disabled colour.
class Selectable : public Component, public PointerDownHandler, public PointerUpHandler {
public:
    bool Interactable = true;
    Ref<Graphic> Target;  ///< none: the object's own graphic
    Color NormalColour = kWhite;
    Color PressedColour{0.78f, 0.78f, 0.78f, 1};
    Color DisabledColour{0.55f, 0.55f, 0.55f, 0.6f};
    float PressedScale = 0.96f;
    float FadeSeconds = 0.08f;

    static void Describe(Fields<Selectable>& fields);

    void SetInteractable(bool on) { Interactable = on; }
    /// Interactable, and so are the canvas groups above it.
    bool IsInteractable() const;
    bool IsPressed() const { return !pressing.empty(); }

    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;
    /// Whether it shows its pressed state: while a pointer holds it, and for a control, also while what it stands
    /// for is held another way.
    virtual bool LooksPressed() const { return IsPressed(); }

    /// The graphic that shows the state.
    Graphic* Shown() const;

private:
    Color Wanted() const;

    std::vector<int> pressing;  ///< the pointers holding it
};

/// Calls its wired operations and raises `Clicked` when clicked, or when code calls `Click`.
class Button : public Selectable, public PointerClickHandler {
public:
    std::vector<WiredCall> OnClick;
    Event<> Clicked;

    static void Describe(Fields<Button>& fields);

    /// Does what a click does, if the button is interactable.
    void Click();
    void OnPointerClick(PointerEvent& event) override;
};

class ToggleGroup;

/// On or off; a click flips it. Its event is raised however the value changes, but for `SetIsOnSilently`.
class Toggle : public Selectable, public PointerClickHandler {
public:
    bool IsOn = false;
    Ref<Object> Checkmark;  ///< shown while on
    Ref<ToggleGroup> Group;
    std::vector<WiredCall> OnValueChanged;
    Event<bool> ValueChanged;

    static void Describe(Fields<Toggle>& fields);

    void SetIsOn(bool on);
    void SetIsOnSilently(bool on);
    void OnPointerClick(PointerEvent& event) override;

protected:
    void OnEnable() override;

private:
    void Change(bool on, bool tell);
};

/// At most one of its toggles on; with `AllowSwitchOff` false, also at least one once any is.
class ToggleGroup : public Component {
public:
    bool AllowSwitchOff = false;

    static void Describe(Fields<ToggleGroup>& fields);

private:
    friend class Toggle;
    /// The others go off when one comes on; whether the one may go off.
    bool Changing(Toggle& toggle, bool on);

    bool switching = false;
};

}  // namespace engine
