#pragma once

#include <string_view>

#include "game/input/panels/ControlsType.h"
#include "game/vehicles/VehicleType.h"

namespace game {

/// The layout a vehicle kind drives with; `None` for the kinds that keep whatever is shown.
ControlsType ControlsForVehicle(VehicleType vehicle);

/// The front of the named virtual axes and buttons, which the on-screen controls and the keys write, and the switch
/// of the on-screen control layout.
class Controls {
public:
    static float GetAxis(std::string_view axeName);
    /// Held.
    static bool GetButton(std::string_view btnName);
    /// Pressed in this frame, or in the first physics step after the press when asked from a step.
    static bool GetButtonDown(std::string_view btnName);
    static bool GetButtonUp(std::string_view btnName);

    /// Shows the layout of a vehicle kind; a kind without one (boat, plane, any) changes nothing.
    static void SetControlsByVehicle(VehicleType vehicleType);
    static void SetControlsByType(ControlsType controlsType);
    /// Shows the layout, then the sub-panel of that index when it has sub-panels.
    static void SetControlsSubPanel(ControlsType controlsType, int index);
};

}  // namespace game
