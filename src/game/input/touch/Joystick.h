#pragma once

#include <string>

#include "engine/core/Curve.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/Pointer.h"
#include "game/input/touch/TouchAxes.h"

namespace engine {
class Rect;
}

namespace game {

/// The movement stick. Its object is the area that takes the finger; the thumb follows the finger within
/// `MovementRange` of the base, and each axis is the thumb's offset as a share of the range, through the response
/// curve. Unless it is static, the stick floats to where the finger lands. Lifted, hidden or unfocused, it centres.
class Joystick : public engine::Component,
                 public engine::PointerDownHandler,
                 public engine::PointerUpHandler,
                 public engine::BeginDragHandler,
                 public engine::DragHandler,
                 public engine::EndDragHandler {
public:
    bool DebugLog = false;
    int MovementRange = 100;  ///< canvas units
    engine::Ref<engine::Rect> Thumb;
    engine::Ref<engine::Rect> Base;
    bool StaticPosition = false;
    engine::Curve InputModefaer = engine::Curve::Linear(0, 1);  ///< response over 0 to 1
    AxisOption axesToUse = AxisOption::Both;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";

    static void Describe(engine::Fields<Joystick>& fields);

    void ResetJoyStick();
    /// The axis values of this moment.
    engine::Vec2 Value() const { return value; }

    void OnPointerDown(engine::PointerEvent& event) override;
    void OnPointerUp(engine::PointerEvent& event) override;
    void OnBeginDrag(engine::PointerEvent& event) override;
    void OnDrag(engine::PointerEvent& event) override;
    void OnEndDrag(engine::PointerEvent& event) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPause(bool paused) override;

private:
    bool UseX() const { return axesToUse != AxisOption::OnlyVertical; }
    bool UseY() const { return axesToUse != AxisOption::OnlyHorizontal; }
    void Follow(engine::Vec2 pixels);
    void Write(engine::Vec2 axes);

    engine::Vec2 thumbStartPosition{0};
    engine::Vec2 baseStartPosition{0};
    engine::Vec2 value{0};
    int finger = -1000;  ///< the pointer it follows
};

}  // namespace game
