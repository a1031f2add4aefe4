/*
 * Applies a fitted part's bonuses to a car and takes the same amounts off again. `SetVehicle`
 * records the car and its damage receiver, `Init` applies the bonuses and `DeInit` reverses them,
 * with `isInited` keeping the two in strict turn. Both go through `SetBuffs`, which changes the
 * car's live values in place, so `Buffs` and the recorded car must stay the same between them.
 */
#include "game/vehicles/VehicleDetail.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleStatus.h"

namespace game {

REGISTER_TYPE(VehicleDetail);

namespace {

/// A car this close to full health stays full when a part raises its maximum.
constexpr float kNearlyFull = 0.9f;

}  // namespace

void DetailBuffs::Describe(engine::Fields<DetailBuffs>& fields) {
    fields.Add("HealthAdditional", &DetailBuffs::HealthAdditional);
    fields.Add("HealthRate", &DetailBuffs::HealthRate);
    fields.Add("AddDefense", &DetailBuffs::AddDefense);
    fields.Add("DetailMass", &DetailBuffs::DetailMass);
    fields.Add("MaxSpeedDelta", &DetailBuffs::MaxSpeedDelta);
    fields.Add("AccelerationDelta", &DetailBuffs::AccelerationDelta);
}

void VehicleDetail::Describe(engine::Fields<VehicleDetail>& fields) {
    fields.Add("Buffs", &VehicleDetail::Buffs);
}

void VehicleDetail::SetVehicle(DrivableVehicle* vehicle, VehicleStatus* status, bool useInit) {
    drivableVehicle = vehicle;
    vehicleStatus = status;
    if (useInit) Init();
}

void VehicleDetail::Init() {
    if (isInited) return;
    // Just the receiver is looked for among the parents. Without a vehicle from `SetVehicle`, the
    // part changes health and defence but not mass, speed or acceleration.
    if (!vehicleStatus) vehicleStatus = FindInParents<VehicleStatus>();
    isInited = true;
    SetBuffs(drivableVehicle.Get(), vehicleStatus.Get(), Buffs, true);
}

void VehicleDetail::DeInit() {
    if (!isInited) return;
    isInited = false;
    SetBuffs(drivableVehicle.Get(), vehicleStatus.Get(), Buffs, false);
}

HitEntity* VehicleDetail::GetCarHitEntity() const {
    return vehicleStatus.Get();
}

void VehicleDetail::SetBuffs(DrivableVehicle* vehicle, VehicleStatus* status, const DetailBuffs& buffs, bool activate) {
    if (status) {
        CharacterStat& health = status->Health;
        const float current = health.Current;
        const float max = health.Max;
        if (buffs.HealthAdditional > 0) {
            const float added = buffs.HealthAdditional;
            if (activate) {
                // With 50 points added, 95 of 100 becomes 145 of 150, while 50 of 100 becomes 50
                // of 150. Testing `max` first avoids a division by zero.
                health.Setup(max > 0 && current / max >= kNearlyFull ? current + added : current, max + added);
            } else {
                health.Setup(std::min(current, max - added), max - added);
            }
        } else if (buffs.HealthRate > 0) {
            const float factor = 1 + buffs.HealthRate;
            if (activate) {
                // Scaling both keeps the share: at a rate of 0.5, 80 of 100 becomes 120 of 150.
                health.Setup(current * factor, max * factor);
            } else {
                // Current health is capped, not scaled back: 120 of 150 becomes 100 of 100, and 70
                // of 150 becomes 70 of 100.
                health.Setup(std::min(current, max / factor), max / factor);
            }
        }
        if (activate) {
            status->Defence.Add(buffs.AddDefense);
        } else {
            status->Defence.Sub(buffs.AddDefense);
        }
    }
    if (!vehicle) return;
    const float sign = activate ? 1.0f : -1.0f;
    // The same test guards adding and removing, so a zero or negative value is skipped both ways.
    if (buffs.DetailMass > 0) {
        if (engine::Rigidbody* body = vehicle->MainRigidbody()) body->SetMass(body->Mass() + sign * buffs.DetailMass);
    }
    if (buffs.MaxSpeedDelta > 0) vehicle->MaxSpeed += sign * buffs.MaxSpeedDelta;
    if (buffs.AccelerationDelta > 0) vehicle->Acceleration += sign * buffs.AccelerationDelta;
}

}  // namespace game
