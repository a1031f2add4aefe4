/*
 * Forwards named axis and button reads to the application's input, and layout requests to the
 * controls panel manager. A vehicle kind is first mapped to a layout and then takes the same
 * by-type switch as a direct request. When no manager is found a layout request does nothing,
 * while the input reads do not depend on one.
 */
#include "game/input/panels/Controls.h"

#include "engine/scene/Application.h"
#include "game/input/panels/ControlsPanelManager.h"

namespace game {

ControlsType ControlsForVehicle(VehicleType vehicle) {
    switch (vehicle) {
        case VehicleType::Car: return ControlsType::Car;
        case VehicleType::Motorbike: return ControlsType::Moto;
        case VehicleType::Bicycle: return ControlsType::Bike;
        case VehicleType::Tank: return ControlsType::Tank;
        case VehicleType::Copter: return ControlsType::Copter;
        case VehicleType::Mech: return ControlsType::Mech;
        default: return ControlsType::None;
    }
}

float Controls::GetAxis(std::string_view axeName) {
    return engine::App().Input().GetAxis(axeName);
}

bool Controls::GetButton(std::string_view btnName) {
    return engine::App().Input().GetButton(btnName);
}

bool Controls::GetButtonDown(std::string_view btnName) {
    return engine::App().Input().GetButtonDown(btnName);
}

bool Controls::GetButtonUp(std::string_view btnName) {
    return engine::App().Input().GetButtonUp(btnName);
}

void Controls::SetControlsByVehicle(VehicleType vehicleType) {
    const ControlsType layout = ControlsForVehicle(vehicleType);
    // `None` stops here because `SwitchPanel` throws for a type without a panel; a kind that falls
    // to the default case leaves the current layout up.
    if (layout != ControlsType::None) SetControlsByType(layout);
}

void Controls::SetControlsByType(ControlsType controlsType) {
    if (ControlsPanelManager* manager = ControlsPanelManager::Instance()) manager->SwitchPanel(controlsType);
}

void Controls::SetControlsSubPanel(ControlsType controlsType, int index) {
    if (ControlsPanelManager* manager = ControlsPanelManager::Instance()) manager->SwitchSubPanel(controlsType, index);
}

}  // namespace game
