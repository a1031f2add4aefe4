#include "game/vehicles/GarageManager.h"

#include "game/foundation/save/BaseProfile.h"

namespace game {

void GarageManager::ClearGarageInfo() {
    BaseProfile::ClearValue(MainVehicleKey);
}

}  // namespace game
