#pragma once

#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/Pointer.h"

namespace engine {
class Rect;
}

namespace game {

/// A steering wheel: the finger lands on its rim and turns it; the axis is the wheel's angle over
/// `MaxMinRotationAngle`. Let go, it springs back to the middle in the physics steps.
class Wheel : public engine::Component,
              public engine::PointerDownHandler,
              public engine::PointerUpHandler,
              public engine::BeginDragHandler,
              public engine::DragHandler {
public:
    int MovementRange = 100;  ///< not read
    engine::Ref<engine::Rect> WheelImage;
    float MaxMinRotationAngle = 540;  ///< degrees each way
    float WheelMoveSmoothness = 1;
    std::string horizontalAxisName = "Horizontal";

    static void Describe(engine::Fields<Wheel>& fields);

    float Angle() const { return currWheelAngle; }

    void OnPointerDown(engine::PointerEvent& event) override;
    void OnPointerUp(engine::PointerEvent& event) override;
    void OnBeginDrag(engine::PointerEvent& event) override;
    void OnDrag(engine::PointerEvent& event) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnPause(bool paused) override;
    void OnStep() override;

private:
    void Steer(engine::Vec2 pixels);
    void Show();
    void Release();

    bool measured = false;
    engine::Vec2 startPos{0};       ///< the widget's anchored position
    engine::Vec2 wheelStartPos{0};  ///< the picture's
    engine::Vec2 tempWheelPos{0};   ///< the wheel's centre during a touch, in screen pixels
    float wheelRadius = 0;          ///< screen pixels
    bool isSteering = false;
    bool started = false;  ///< this touch has had its first turn
    float currWheelAngle = 0;
    float angleOld = 0;
    int finger = -1000;
};

}  // namespace game
