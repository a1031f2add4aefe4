#pragma once

#include "engine/core/Ref.h"
#include "game/combat/HitEntity.h"

namespace game {

/// The damageable figure in a vehicle's seat, for the player or a traffic driver.
class DriverStatus : public HitEntity {
public:
    static void Describe(engine::Fields<DriverStatus>& fields);

    /// Binds the figure to the body in the seat; `vulnerable` says whether it can be hurt.
    void Init(engine::Object& originalDriverGO, bool vulnerable);
    engine::Object* Driver() const { return driver.Get(); }
    bool Vulnerable() const { return vulnerable; }

private:
    engine::Ref<engine::Object> driver;
    bool vulnerable = true;
};

}  // namespace game
