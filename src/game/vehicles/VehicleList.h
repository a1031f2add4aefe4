#pragma once

namespace game {

/// The vehicle models, as the catalogue, quests and achievements name them. The numbers are stored: never renumber.
enum class VehicleList { None = 0, Police = 15, Taxi = 23 };

enum class VehicleDoor { LeftDoor = 0, RightDoor = 1 };

}  // namespace game
