#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace game {

/// An axis set by buttons' wired calls, as the bicycle's pedals do: `SetAxis` with a constant on press and on lift.
class ControlButtonManager : public engine::Component {
public:
    std::string AxisName = "Vertical";

    static void Describe(engine::Fields<ControlButtonManager>& fields);

    void SetAxis(float value);
    float Value() const { return value; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float value = 0;
};

}  // namespace game
