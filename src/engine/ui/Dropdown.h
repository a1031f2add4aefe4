#pragma once

#include <string>
#include <vector>

#include "engine/ui/Selectable.h"

namespace engine {

class Rect;
class Text;

/// A choice among named options. A click opens `List` over everything, with a copy of `Item` for each option (the
/// copy's first text shows the option; its button or toggle chooses it); a press outside closes it. Its event is
/// raised however the choice changes, but for `SetValueSilently`.
class Dropdown : public Selectable, public PointerClickHandler {
public:
    std::vector<std::string> Options;
    int Value = 0;
    Ref<Text> Label;   ///< shows the chosen option
    Ref<Rect> List;    ///< inactive until opened
    Ref<Object> Item;  ///< inactive, inside `List`
    std::vector<WiredCall> OnValueChanged;
    Event<int> ValueChanged;

    static void Describe(Fields<Dropdown>& fields);

    void SetValue(int value);
    void SetValueSilently(int value);
    void Open();
    void Close();
    bool IsOpen() const;

    void OnPointerClick(PointerEvent& event) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    void Change(int value, bool tell);
    void Choose(int option);

    std::vector<Ref<Object>> rows;
};

/// An on-screen control that holds a named virtual button down while a finger is on it, and shows the key that
/// does the same. Hidden or disabled, it lets go.
class TouchButton : public Selectable {
public:
    std::string ButtonName;
    Ref<Text> KeyLabel;  ///< its text becomes the bound key's name; hidden when no key is bound

    static void Describe(Fields<TouchButton>& fields);

    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnPause(bool paused) override;
    /// Held by its key as much as by a finger: the player sees the control he is using either way.
    bool LooksPressed() const override;

private:
    std::vector<int> holding;
};

}  // namespace engine
