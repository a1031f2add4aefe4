#pragma once

namespace game {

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

}  // namespace game
