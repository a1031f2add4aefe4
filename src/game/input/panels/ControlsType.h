#pragma once

namespace game {

/// The kinds of on-screen control layout; each control panel carries one.
enum class ControlsType {
    None = 0,
    Any = 1,
    Character = 2,
    OnFoot = 3,
    OnFly = 4,
    Car = 5,
    Tank = 6,
    Moto = 7,
    Bike = 8,
    Boat = 9,
    Copter = 10,
    Plane = 11,
    Mech = 12,
    CharacterIndoor = 13,
};

/// The kinds of drivable vehicle, which choose a driving controller, a control layout and a camera. Boats and planes
/// have no vehicle of their own.
enum class VehicleType {
    None = -1,
    Car = 0,
    Any = 1,
    Motorbike = 2,
    Bicycle = 3,
    Tank = 4,
    Copter = 5,
    Boat = 6,
    Plane = 7,
    Mech = 8,
};

/// The layout a vehicle kind drives with; `None` for the kinds that keep whatever is shown.
ControlsType ControlsForVehicle(VehicleType vehicle);

}  // namespace game
