/*
 * Takes a vehicle from its first damage to its wreck. Damage enters through OnHit, which turns the
 * health left into a smoke band; the critical band starts the Burning routine, whose burns go back
 * through OnHit. Repair puts the fire out, while OnDie puts out the driver, sets a pooled wreck
 * and blast in the vehicle's place and lets DeInitOnExplosion hand the hull on. The `burned` flag
 * ties these together: it bars a second fire and ends the routine once cleared. DestroyedCar then
 * runs on the wreck, throwing its wheels off and putting them back before the wreck is returned.
 */
#include "game/vehicles/VehicleStatus.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/camera/collision/CameraCollision.h"
#include "game/combat/DriverStatus.h"
#include "game/combat/effects/HitEffect.h"
#include "game/combat/explosions/Explosion.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/Transformer.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleSpecific.h"
#include "game/vehicles/controllers/VehicleController.h"

namespace game {

REGISTER_TYPE(VehicleStatus);
REGISTER_TYPE(DestroyedCar);

namespace {

struct SmokeRate {
    float Above;
    SmokeState State;
};
// Kept from the highest threshold down, since CalculateSmokeState takes the first one the share
// exceeds. A share equal to a threshold falls to the next band: 0.5 is Medium, not Low.
constexpr std::array<SmokeRate, 4> SmokeRates{
    {{0.75f, SmokeState::None}, {0.5f, SmokeState::Low}, {0.25f, SmokeState::Medium}, {0, SmokeState::Critical}}};

bool PlayerSitsIn(const DrivableVehicle* vehicle) {
    auto* interactions = PlayerInteractionsManager::Instance();
    return vehicle && interactions && interactions->inVehicle && interactions->LastDrivableVehicle.Get() == vehicle;
}

bool PlayerIsTransformer() {
    auto* manager = PlayerManager::Instance();
    return manager && manager->Player && manager->Player->Get<Transformer>();
}

// Gives the object up in either case: one the pool does not take back is destroyed. Null is
// ignored.
void ReturnOrDestroy(engine::Object* object) {
    if (object && !PoolManager::Instance().ReturnToPool(object)) object->Destroy();
}

}  // namespace

namespace vehicle {

float HealthProcent(float current, float maximum) {
    // Without a maximum there is nothing to divide by, and the vehicle counts as empty.
    if (maximum <= 0) return 0;
    // Tenths, halves to the even digit (the default rounding mode).
    return std::nearbyint(current / maximum * 10) / 10;
}

SmokeState CalculateSmokeState(float rate, SmokeState current) {
    // Rounding brings small healths here too: 4 of 100 is 0.4 tenths, which rounds to 0, so a
    // nearly dead car keeps the band it had instead of being given a new one.
    if (rate <= 0) return current;
    // The share arrives in tenths, so the bands change at rounded values: 26 of 100 becomes 0.3
    // and is Medium, 25 of 100 becomes 0.2 and is Critical.
    for (const SmokeRate& entry : SmokeRates) {
        if (rate > entry.Above) return entry.State;
    }
    return current;
}

float BurnDamage(float health, double burnt) {
    // The burns come a second apart from the first at once: the one due at the least burning time may end it.
    if (burnt >= kLeastBurnTime - 0.01) return kBurnDamage;
    // Until then a burn leaves at least 1 health. A car that catches fire at 25 goes to 15, 5 and
    // 1, stays at 1 for the burn at three seconds, and takes the full 10 at four, if nothing else
    // changes its health or the damage.
    return std::clamp(health - 1, 0.0f, kBurnDamage);
}

}  // namespace vehicle

void Smoke::Describe(engine::Fields<Smoke>& fields) {
    fields.Add("SmokeState", &Smoke::SmokeState);
    fields.Add("SmokeParticle", &Smoke::SmokeParticle);
}

void VehicleStatus::Describe(engine::Fields<VehicleStatus>& fields) {
    fields.Extends<HitEntity>();
    fields.Add("IsArmored", &VehicleStatus::IsArmored);
    fields.Add("AdditionalColliders", &VehicleStatus::AdditionalColliders);
    fields.Add("DestroyReplace", &VehicleStatus::DestroyReplace);
    fields.Add("DestroyOffset", &VehicleStatus::DestroyOffset);
    fields.Add("Explosion", &VehicleStatus::Explosion);
    fields.Add("ReplacementDestroyTime", &VehicleStatus::ReplacementDestroyTime);
    fields.Add("SmokePoint", &VehicleStatus::SmokePoint);
    fields.Add("CarSmokes", &VehicleStatus::CarSmokes);
    fields.Add("isPlayerCar", &VehicleStatus::isPlayerCar);
    fields.Add("KillExperience", &VehicleStatus::KillExperience);
}

float VehicleStatus::HealthProcent() const {
    return vehicle::HealthProcent(Health.Current, Health.Max);
}

DrivableVehicle* VehicleStatus::RootVehicle() {
    // The search is made once and its result kept; while nothing has been found, the next call
    // searches again.
    if (!rootDrivableVehicle) rootDrivableVehicle = FindInParents<DrivableVehicle>(true);
    return rootDrivableVehicle.Get();
}

void VehicleStatus::OnStart() {
    // Health is left as it stands here, so a value set before the start is not overwritten by this
    // call.
    Initialization(false, true);
}

void VehicleStatus::OnEnable() {
    DrivableVehicle* vehicle = RootVehicle();
    if (!vehicle) return;
    // The event may be called after this component is gone, so it holds a Ref and tests it rather
    // than using `this`.
    engine::Ref<VehicleStatus> self(this);
    if (PoolManager* pool = engine::App().World().FindOfType<PoolManager>()) {
        pool->AddBeforeReturnEvent(&vehicle->Owner(), PoolEvent(this, [self](engine::Object&) {
            if (!self) return;
            // The fire goes out before the health is filled again, otherwise a routine still
            // running would burn the vehicle's next life.
            self->burning.Stop();
            self->burned = false;
            // The qualified call runs the base version and not the override below, so the smoke
            // has to be brought up to date separately.
            self->HitEntity::Initialization(true, true);
            self->UpdateSmokeState();
        }));
    }
}

void VehicleStatus::SpecifficEffect(const engine::Vec3& hitPos) {
    if (LastDamageType == DamageType::Instant || LastDamageType == DamageType::Water) return;
    if (SparksHitEffect* sparks = SparksHitEffect::Instance()) sparks->Emit(hitPos);
}

void VehicleStatus::Initialization(bool setUpHealth, bool reg) {
    // The base is told not to set up health, whatever was asked, because that is done below,
    // directly before the smoke band is read from it.
    HitEntity::Initialization(false, reg);
    if (setUpHealth) {
        Health.Setup();
        UpdateSmokeState();
    }
}

void VehicleStatus::OnHit(DamageType type, HitEntity* owner, float damage, const engine::Vec3& hitPoint,
                          const engine::Vec3& hitVector, float defenceReduction) {
    DrivableVehicle* vehicle = RootVehicle();
    // Asked before the hit is dealt: OnDie puts the player out of the vehicle, and the answer
    // would then be different.
    const bool playersVehicle = PlayerSitsIn(vehicle);
    // The shared entity's figure is the one that counts. If this side still says 80 while the
    // entity has 60, a hit that takes 10 leaves both at 50; without this read the entity would be
    // lifted to 70.
    if (sharedHealth) Health.Current = sharedHealth->Health.Current;
    HitEntity::OnHit(type, owner, damage, hitPoint, hitVector, defenceReduction);
    if (sharedHealth) sharedHealth->Health.Current = Health.Current;
    // A hit that leaves this component switched off goes no further, so no smoke or fire starts on
    // a vehicle out of play.
    if (!IsActiveAndEnabled()) return;
    if (playersVehicle) {
        // A transformer's vehicle neither smokes nor catches fire from hits while he is in it; its
        // health still falls.
        if (!PlayerIsTransformer()) {
            UpdateSmokeState();
            // Reached again by each burn of a fire already lit, since Burning comes through here
            // as well. The `burned` test in IgniteCar turns those calls away.
            if (currentSmokeState == SmokeState::Critical) IgniteCar();
        }
        return;
    }
    UpdateSmokeState();
    if (currentSmokeState == SmokeState::Critical) IgniteCar();
    auto* manager = PlayerManager::Instance();
    // Reached only for vehicles the player is not sitting in, so damage to his own car costs him
    // no standing.
    if (owner && manager && owner == manager->Player.Get()) WorsenRelations(owner);
}

void VehicleStatus::WorsenRelations(HitEntity* /*attacker*/) {
    HitEntity* driver = GetVehicleDriver();
    auto* factions = FactionsManager::Find();
    // The offence is against the driver, not the vehicle: shooting an empty car changes no
    // relations here.
    if (driver && factions) factions->PlayerAttackHuman(*driver);
}

void VehicleStatus::UpdateSmokeState() {
    // With nowhere to show smoke the band is left alone, so falling health does not by itself
    // bring such a vehicle to Critical, the band OnHit needs to light a fire.
    if (!SmokePoint) return;
    const SmokeState band = vehicle::CalculateSmokeState(HealthProcent(), currentSmokeState);
    // New smoke is made only on a change of band; otherwise each hit would restart the effect.
    if (band == currentSmokeState) return;
    currentSmokeState = band;
    CreateSmoke();
}

void VehicleStatus::CreateSmokeByState(SmokeState state) {
    // The band is forced without regard to health. The next UpdateSmokeState goes back to the band
    // the health calls for.
    currentSmokeState = state;
    CreateSmoke();
}

void VehicleStatus::ReturnSmoke() {
    if (!currentSmoke) return;
    engine::Object* smoke = currentSmoke.Get();
    // The reference is dropped before the smoke is given away, so that this vehicle no longer
    // holds an object the pool may lend to another.
    currentSmoke = nullptr;
    ReturnOrDestroy(smoke);
}

void VehicleStatus::CreateSmoke() {
    // The old smoke goes first, even if the new band has none of its own: a band without a usable
    // entry shows nothing.
    ReturnSmoke();
    if (!SmokePoint) return;
    for (const Smoke& entry : CarSmokes) {
        if (entry.SmokeState != currentSmokeState || !entry.SmokeParticle) continue;
        engine::Object* smoke = PoolManager::Instance().GetFromPool(*entry.SmokeParticle);
        if (!smoke) return;
        smoke->SetParent(SmokePoint.Get(), false);
        // A pooled object may still carry the placing of its last use, so it is set squarely on
        // the smoke point.
        smoke->SetLocalPosition(engine::kZero);
        smoke->SetLocalRotation(engine::kIdentity);
        currentSmoke = smoke;
        return;
    }
}

void VehicleStatus::IgniteCar() {
    if (!IsActiveAndEnabled() || burned) return;
    // Set before the routine starts, because the first burn comes at once and passes through
    // OnHit, which calls back here while the health is critical.
    burned = true;
    if (DrivableVehicle* vehicle = RootVehicle()) {
        if (VehicleController* controller = vehicle->Controller()) controller->DisableEngine();
    }
    burning = Start(Burning());
}

engine::Routine VehicleStatus::Burning() {
    const double lit = World().Time().Now();
    // Both conditions are read again after each wait, so a repair or a death in between ends the
    // fire before another burn.
    while (burned && !IsDead()) {
        // There is no owner, so a burn worsens no relations, and the Instant type keeps
        // SpecifficEffect from throwing sparks.
        OnHit(DamageType::Instant, nullptr, vehicle::BurnDamage(Health.Current, World().Time().Now() - lit), Position(),
              Up(), 0);
        co_await engine::Seconds(kBurnPeriod);
    }
}

void VehicleStatus::PullSharedHealth() {
    if (!sharedHealth || Health.Current == sharedHealth->Health.Current) return;
    // Set, not written, so that the ring bound to this health follows what the robot regains as well as loses.
    Health.Set(sharedHealth->Health.Current);
    // Only the smoke follows. A health pulled down to critical lights no fire until the next
    // OnHit.
    UpdateSmokeState();
}

void VehicleStatus::Repair(float amount) {
    if (sharedHealth) Health.Current = sharedHealth->Health.Current;
    Health.Change(amount);
    if (sharedHealth) sharedHealth->Health.Current = Health.Current;
    UpdateSmokeState();
    // A burning car is put out by any repair, even one that leaves it critical. The next hit may
    // then light it again, with the least burning time counted afresh.
    if (!burned) return;
    burned = false;
    burning.Stop();
    if (DrivableVehicle* vehicle = RootVehicle()) {
        if (VehicleController* controller = vehicle->Controller()) controller->EnableEngine();
    }
}

HitEntity* VehicleStatus::GetVehicleDriver() {
    DrivableVehicle* vehicle = RootVehicle();
    return vehicle ? vehicle->CurrentDriver.Get() : nullptr;
}

void VehicleStatus::SetCameraIgnoreCollision() {
    // Markers from an earlier call are taken off first, so calling this twice does not pile up
    // entries in the list.
    RemoveCameraIgnoreCollision();
    // Every collider of the vehicle, not only this box: the camera's look-at point and the driver's head sit inside
    // the roof of a van or a car, and a roof, turret or skid the wall test still saw pulled the camera in to the seat.
    std::vector<engine::Object*> marked{&Owner()};
    if (DrivableVehicle* vehicle = RootVehicle()) {
        for (engine::Collider* collider : vehicle->Owner().FindAllInChildren<engine::Collider>(true)) {
            marked.push_back(&collider->Owner());
        }
    }
    for (auto& collider : AdditionalColliders) {
        if (collider) marked.push_back(&collider->Owner());
    }
    for (engine::Object* object : marked) {
        // One marker an object; one the vehicle's designer put there stays for good.
        if (object->Get<IgnoreCollision>()) continue;
        // Only markers added here are remembered, which is how RemoveCameraIgnoreCollision leaves
        // the designer's own in place.
        ignoreCollisionsInstance.push_back(&object->Add<IgnoreCollision>());
    }
}

void VehicleStatus::RemoveCameraIgnoreCollision() {
    for (auto& marker : ignoreCollisionsInstance) {
        if (marker) marker->Destroy();
    }
    ignoreCollisionsInstance.clear();
}

void VehicleStatus::OnDie() {
    DrivableVehicle* vehicle = RootVehicle();
    // A car shot to a wreck that then burns out, or crashes, is still its attacker's doing.
    HitEntity* attacker = Killer();
    // Kept for the whole method: by the time the blast is set off the player has been put out, and
    // asking again would say he was not inside.
    const bool playerInside = PlayerSitsIn(vehicle);
    if (vehicle && vehicle->CurrentDriver) {
        DriverStatus* driver = vehicle->CurrentDriver.Get();
        // Written before Die, so that the driver's record names whoever destroyed the vehicle.
        driver->LastHitOwner = attacker;
        auto* manager = PlayerManager::Instance();
        auto* factions = FactionsManager::Find();
        if (factions && manager && attacker && attacker == manager->Player.Get()) factions->CommitedACrime();
        // The hero at the wheel dies of the blast below, and his death is told as that, not as a nameless blow.
        if (!driver->IsDead() && !playerInside) driver->Die(attacker);
    }
    HitEntity::OnDie();
    // The death may come from a burn, inside Burning's own OnHit. With the flag down, that loop
    // ends when control returns to it.
    burned = false;
    burning.Stop();
    if (!vehicle) return;
    auto* interactions = PlayerInteractionsManager::Instance();
    // Whatever is left of the vehicle, its driver does not walk away from it. He is put out at once, with no door
    // clip: that would leave him in the seat for its carry, to die there under the wreck.
    if (playerInside && interactions) {
        interactions->GetOutFromVehicle(true);
        if (game::Player* player = interactions->Player()) {
            player->FastDead(DamageType::Explosion, this, 10000, player->Position(), player->Up());
        }
    }
    // Wreck and blast go together: with either template unset, the dead vehicle stays where it is
    // and DeInitOnExplosion is not run.
    if (!DestroyReplace || !Explosion) return;
    auto& pool = PoolManager::Instance();
    const engine::Vec3 at = vehicle->Position();
    engine::Object* wreck =
        pool.GetFromPool(*DestroyReplace, at + vehicle->Rotation() * DestroyOffset, vehicle->Rotation());
    destroyedObject = wreck;
    if (wreck) {
        if (auto* body = wreck->Get<engine::Rigidbody>()) {
            auto& random = engine::App().Random();
            body->AddForce(engine::kUp * DeadVelocity);
            // Added to the upward throw, so the wreck also leaves in the direction of the last
            // hit, harder for a heavier one.
            body->AddForce(LastHitVector * LastDamage);
            body->AddTorque({random.Range(-DeadVelocity, DeadVelocity), random.Range(-DeadVelocity, DeadVelocity),
                             random.Range(-DeadVelocity, DeadVelocity)});
        }
        if (auto* destroyed = wreck->Get<DestroyedCar>()) {
            // Init must come before the delayed return, which puts the wheels back from the poses
            // Init records.
            destroyed->Init();
            destroyed->DeInitWithDelay(ReplacementDestroyTime);
        } else {
            pool.ReturnToPoolWithDelay(wreck, ReplacementDestroyTime);
        }
    }
    if (engine::Object* blast = pool.GetFromPool(*Explosion, at, engine::kIdentity)) {
        // The blast is the attacker's: it hurts whoever stands by, but not the wreck it leaves nor the dead hull.
        if (auto* explosion = blast->Get<game::Explosion>()) {
            explosion->Init(attacker, {wreck, &Owner()});
        } else {
            pool.ReturnToPoolWithDelay(blast, ReplacementDestroyTime);
        }
    }
    if (playerInside && interactions) interactions->ResetGetInOutButtons();
    // Last of all, since it gives up the vehicle whose place and rotation the wreck and blast were
    // set by.
    DeInitOnExplosion();
}

void VehicleStatus::DeInitOnExplosion() {
    DrivableVehicle* vehicle = RootVehicle();
    if (!vehicle) return;
    vehicle->GetOut();
    // The smoke is a child of the vehicle, so it goes back to the pool by itself before the hull
    // is given up. The band is cleared with it, because UpdateSmokeState makes smoke only when the
    // band changes.
    ReturnSmoke();
    currentSmokeState = SmokeState::None;
    vehicle->DestroyVehicle();
}

void DestroyedCar::Describe(engine::Fields<DestroyedCar>& fields) {
    fields.Add("LeftWheels", &DestroyedCar::LeftWheels);
    fields.Add("RightWheels", &DestroyedCar::RightWheels);
    fields.Add("WheelPushStrength", &DestroyedCar::WheelPushStrength);
}

void DestroyedCar::Init() {
    // The resting places are recorded once, before the wheels are cut loose; taken afterwards,
    // they would have no parent. Later uses of the same pooled wreck rely on the first record.
    if (startedTranforms.empty()) {
        for (auto* side : {&LeftWheels, &RightWheels}) {
            for (auto& wheel : *side) {
                if (!wheel) continue;
                engine::Object& object = wheel->Owner();
                startedTranforms.push_back({&object, object.Parent(), object.LocalPosition(), object.LocalRotation()});
            }
        }
    }
    for (auto* side : {&LeftWheels, &RightWheels}) {
        // Each side is pushed outward along the wreck's right axis: with a strength of 10, left
        // wheels get -10 and right wheels +10.
        const float direction = side == &LeftWheels ? -1.0f : 1.0f;
        for (auto& wheel : *side) {
            if (!wheel) continue;
            wheel->Owner().SetParent(nullptr, true);
            wheel->AddForce(Right() * direction * WheelPushStrength, engine::ForceMode::Impulse);
        }
    }
}

void DestroyedCar::DeInitWithDelay(float delay) {
    Start(DeInitAfter(delay));
}

engine::Routine DestroyedCar::DeInitAfter(float delay) {
    co_await engine::Seconds(delay);
    for (const StartedTranform& started : startedTranforms) {
        if (!started.Object) continue;
        // The parent comes first, because the local position and rotation set next are measured
        // from it.
        started.Object->SetParent(started.Parent.Get(), false);
        started.Object->SetLocalPosition(started.LocalPosition);
        started.Object->SetLocalRotation(started.LocalRotation);
        if (auto* body = started.Object->Get<engine::Rigidbody>()) {
            // Without this a wheel would begin the wreck's next use with the speed it had when it
            // was collected.
            body->SetVelocity(engine::kZero);
            body->SetAngularVelocity(engine::kZero);
        }
    }
    // The wreck goes back only after its wheels are attached again, so that they travel with it.
    ReturnOrDestroy(&Owner());
}

}  // namespace game
