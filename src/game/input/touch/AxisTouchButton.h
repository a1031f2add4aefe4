#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/Pointer.h"

namespace game {

/// A button that drives an axis: a press moves the axis towards `axisValue` by `responseSpeed` × the frame time, a
/// lift back towards 0, each once. Gas and brake are two of them on one axis, with opposite values.
class AxisTouchButton : public engine::Component, public engine::PointerDownHandler, public engine::PointerUpHandler {
public:
    std::string axisName = "Horizontal";
    float axisValue = 1;
    float responseSpeed = 3;        ///< per second
    float returnToCentreSpeed = 3;  ///< not read
    engine::Ref<AxisTouchButton> pairedWith;

    static void Describe(engine::Fields<AxisTouchButton>& fields);

    void OnPointerDown(engine::PointerEvent& event) override;
    void OnPointerUp(engine::PointerEvent& event) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnPause(bool paused) override;

private:
    void Step(float towards);

    bool pressed = false;
};

}  // namespace game
