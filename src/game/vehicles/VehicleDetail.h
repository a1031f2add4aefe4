#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/combat/Defence.h"
#include "game/combat/HitEntity.h"
#include "game/foundation/pool/IInitable.h"

namespace game {

class DrivableVehicle;
class VehicleStatus;

/// What a fitted part adds to its car while it is on.
struct DetailBuffs {
    float HealthAdditional = 0;  ///< points of health; used before `HealthRate`
    float HealthRate = 0;        ///< share of health added, used when no points are given
    game::Defence AddDefense;
    float DetailMass = 0;  ///< kilograms
    float MaxSpeedDelta = 0;
    float AccelerationDelta = 0;

    static void Describe(engine::Fields<DetailBuffs>& fields);
};

/// An armour or tuning part fitted to a car: while it is on, the car has its health, defence, mass, speed and
/// acceleration, and a shot that strikes the part strikes the car.
class VehicleDetail : public engine::Component, public IInitable, public ICarHitEntity {
public:
    DetailBuffs Buffs;

    static void Describe(engine::Fields<VehicleDetail>& fields);

    /// Fits the part to `vehicle`, whose damage receiver is `status`; `useInit` puts its buffs on at once.
    void SetVehicle(DrivableVehicle* vehicle, VehicleStatus* status, bool useInit);
    /// Puts the buffs on, once until `DeInit`.
    void Init() override;
    /// Takes the buffs off again.
    void DeInit() override;
    bool IsInited() const { return isInited; }
    HitEntity* GetCarHitEntity() const override;

    /// Adds (`activate`) or takes away the buffs on a car. Health added as points keeps the car's health full when it
    /// was nearly so; taken away, its health never rises past the lowered maximum.
    static void SetBuffs(DrivableVehicle* vehicle, VehicleStatus* status, const DetailBuffs& buffs, bool activate);

private:
    bool isInited = false;
    engine::Ref<VehicleStatus> vehicleStatus;
    engine::Ref<DrivableVehicle> drivableVehicle;
};

}  // namespace game
