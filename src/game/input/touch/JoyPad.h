#pragma once

#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/Pointer.h"
#include "game/input/touch/TouchAxes.h"

namespace engine {
class Rect;
}

namespace game {

/// A pad that can act as a stick (the thumb's offset from a base that trails it, through a dead zone), as a pad
/// (the finger's movement, in the style chosen), or both: then the pad's output, and the stick's while the finger
/// is still. The fire area turns it on as the aim pad under the finger.
class JoyPad : public engine::Component, public engine::PointerDownHandler, public engine::PointerUpHandler {
public:
    int MovementRange = 100;  ///< canvas units
    engine::Ref<engine::Rect> Thumb;
    engine::Ref<engine::Rect> Base;
    AxisOption AxesToUse = AxisOption::Both;
    std::string HorizontalAxisName = "Horizontal_R";
    std::string VerticalAxisName = "Vertical_R";
    ControlStyle PadControlStyle = ControlStyle::Look;
    bool UseJoy = true;
    float JoySensitivity = 1;
    float JoySensitivityLimit = 0;  ///< the dead zone, a share of the range
    float Multipler = 1;
    bool UsePad = false;
    bool HideWhenIdle = false;  ///< thumb and base show only under a finger

    static void Describe(engine::Fields<JoyPad>& fields);

    void ResetJoyPad();
    void ResetJoypadPosition();
    void InitializeComponents();
    engine::Vec2 Value() const { return value; }

    void OnPointerDown(engine::PointerEvent& event) override;
    void OnPointerUp(engine::PointerEvent& event) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPause(bool paused) override;
    void OnFrame() override;

private:
    bool UseX() const { return AxesToUse != AxisOption::OnlyVertical; }
    bool UseY() const { return AxesToUse != AxisOption::OnlyHorizontal; }
    void Write(engine::Vec2 axes);
    void ShowParts(bool shown);

    engine::Vec2 thumbStartPosition{0};
    engine::Vec2 baseStartPosition{0};
    engine::Vec2 onDownPosition{0};
    engine::Vec2 previousTouchPos{0};
    engine::Vec2 pointerDelta{0};
    engine::Vec2 value{0};
    std::shared_ptr<engine::PointerEvent> pointerData;
    float maxScreenSide = 1;
};

}  // namespace game
