#pragma once

namespace game {

/// The player's garage vehicle. So far only the new game's clearing of it.
class GarageManager {
public:
    static constexpr const char* MainVehicleKey = "MainVehicle";

    /// Forgets the garage vehicle.
    static void ClearGarageInfo();
};

}  // namespace game
