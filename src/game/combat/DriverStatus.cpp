#include "game/combat/DriverStatus.h"

namespace game {

REGISTER_TYPE(DriverStatus);

void DriverStatus::Describe(engine::Fields<DriverStatus>& fields) {
    fields.Extends<HitEntity>();
}

void DriverStatus::Init(engine::Object& originalDriverGO, bool isVulnerable) {
    driver = &originalDriverGO;
    vulnerable = isVulnerable;
    Initialization(true, false);
}

}  // namespace game
