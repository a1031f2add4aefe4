#pragma once

#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Pointer.h"
#include "game/input/touch/TouchAxes.h"

namespace game {

/// The look pad: while a finger is on it, its axes are the finger's movement in the style chosen; in the `Look`
/// style a share of the larger screen side this frame, as the mouse gives. Pads of the same axis names share them.
class TouchPad : public engine::Component, public engine::PointerDownHandler, public engine::PointerUpHandler {
public:
    AxisOption AxesToUse = AxisOption::Both;
    float Sensitivity = 1;  ///< not read
    ControlStyle ControlType = ControlStyle::Look;
    std::string HorizontalAxisName = "Horizontal";
    std::string VerticalAxisName = "Vertical";

    static void Describe(engine::Fields<TouchPad>& fields);

    engine::Vec2 Value() const { return lastInput; }
    bool Dragging() const { return dragging; }
    /// Lets go of the finger and zeroes the axes.
    void Release();

    void OnPointerDown(engine::PointerEvent& event) override;
    void OnPointerUp(engine::PointerEvent& event) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnPause(bool paused) override;
    void OnFrame() override;

private:
    bool UseX() const { return AxesToUse != AxisOption::OnlyVertical; }
    bool UseY() const { return AxesToUse != AxisOption::OnlyHorizontal; }
    void Write(engine::Vec2 axes);

    bool dragging = false;
    std::shared_ptr<engine::PointerEvent> pointerData;
    engine::Vec2 onDownPosition{0};
    engine::Vec2 previousTouchPos{0};
    engine::Vec2 pointerDelta{0};
    float maxScreenSide = 1;
    engine::Vec2 lastInput{0};
};

}  // namespace game
