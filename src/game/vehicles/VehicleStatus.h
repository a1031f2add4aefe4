#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Template.h"
#include "game/combat/HitEntity.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace game {

class DrivableVehicle;

/// How a vehicle smokes, by its share of health left.
enum class SmokeState { None = 0, Low = 1, Medium = 2, Critical = 3, CantUsingCar = -1 };

/// A smoke template shown in one band.
struct Smoke {
    game::SmokeState SmokeState = game::SmokeState::None;
    engine::TemplateRef SmokeParticle;

    static void Describe(engine::Fields<Smoke>& fields);
};

namespace vehicle {

/// A share of health rounded to one decimal, halves to the even digit: 0.25 is 0.2, 0.75 is 0.8.
float HealthProcent(float current, float maximum);
/// The band of a share: above 0.75 none, above 0.5 low, above 0.25 medium, above 0 critical; at 0 or below the
/// `current` band stays.
SmokeState CalculateSmokeState(float rate, SmokeState current);

inline constexpr float kBurnDamage = 10;  ///< a second
/// Seconds a fire burns before it may end the car, however little health it caught fire with: time for the driver to
/// read the warning and get out. Only the fire waits; a shot or a crash may still end it sooner.
inline constexpr float kLeastBurnTime = 4;
/// What a second's burn takes from a car with `health` left that has burnt for `burnt` seconds.
float BurnDamage(float health, double burnt);

}  // namespace vehicle

/// A vehicle's health: smoke by band, fire at critical health (10 a second until repaired or dead), and at death a
/// pooled wreck and an explosion in the vehicle's place, which itself goes back to the pool. On a child of the vehicle.
class VehicleStatus : public HitEntity {
public:
    static constexpr float DeadVelocity = 250000;
    static constexpr float CorpseVelocityPower = 10;
    static constexpr float kBurnDamage = vehicle::kBurnDamage;
    static constexpr float kBurnPeriod = 1;

    bool IsArmored = false;
    std::vector<engine::Ref<engine::Collider>> AdditionalColliders;
    engine::TemplateRef DestroyReplace;
    engine::Vec3 DestroyOffset = engine::kZero;
    engine::TemplateRef Explosion;
    float ReplacementDestroyTime = 5;
    engine::Ref<engine::Object> SmokePoint;
    std::vector<Smoke> CarSmokes;
    bool isPlayerCar = false;
    /// Experience the player gets for destroying it.
    int KillExperience = 0;

    static void Describe(engine::Fields<VehicleStatus>& fields);

    bool IsPlayerCar() const { return isPlayerCar; }
    float HealthProcent() const;
    SmokeState CurrentSmokeState() const { return currentSmokeState; }
    bool Burned() const { return burned; }
    DrivableVehicle* RootVehicle();
    /// The wreck that took the vehicle's place at its last death, while it is out.
    engine::Object* DestroyedObject() const { return destroyedObject.Get(); }

    void Initialization(bool setUpHealth, bool reg) override;
    void OnHit(DamageType type, HitEntity* owner, float damage, const engine::Vec3& hitPoint,
               const engine::Vec3& hitVector, float defenceReduction = 0) override;
    /// Adds health; a burning vehicle stops burning and gets its engine back.
    void Repair(float amount);
    /// The entity driving, or null.
    HitEntity* GetVehicleDriver();
    void SetCameraIgnoreCollision();
    void RemoveCameraIgnoreCollision();
    void CreateSmokeByState(SmokeState state);
    void UpdateSmokeState();
    /// While set, the two are one health (a robot and the car it became): every change of this health is the
    /// entity's too, and the entity's own changes (shots at its figure at the wheel, drowning) are this one's.
    void SharedHealthWith(HitEntity* entity) { sharedHealth = entity; }
    bool SharesHealthWith(const HitEntity* entity) const { return entity && sharedHealth.Get() == entity; }
    /// Takes the shared entity's health as it stands now, and smokes by it.
    void PullSharedHealth();

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDie() override;
    /// Sparks where a shot or a blow struck; its own fire and the water it drowns in strike nothing.
    void SpecifficEffect(const engine::Vec3& hitPos) override;

private:
    void CreateSmoke();
    void IgniteCar();
    engine::Routine Burning();
    void WorsenRelations(HitEntity* attacker);
    void DeInitOnExplosion();
    void ReturnSmoke();

    engine::Ref<DrivableVehicle> rootDrivableVehicle;
    SmokeState currentSmokeState = SmokeState::None;
    engine::Ref<engine::Object> currentSmoke;
    engine::Ref<engine::Object> destroyedObject;
    engine::RoutineHandle burning;
    bool burned = false;
    engine::Ref<HitEntity> sharedHealth;
    std::vector<engine::Ref<engine::Component>> ignoreCollisionsInstance;
};

/// A wreck whose wheels fly off, and are put back when it goes back to the pool.
class DestroyedCar : public engine::Component {
public:
    std::vector<engine::Ref<engine::Rigidbody>> LeftWheels;
    std::vector<engine::Ref<engine::Rigidbody>> RightWheels;
    float WheelPushStrength = 10;

    static void Describe(engine::Fields<DestroyedCar>& fields);

    void Init();
    void DeInitWithDelay(float delay);

private:
    struct StartedTranform {
        engine::Ref<engine::Object> Object;
        engine::Ref<engine::Object> Parent;
        engine::Vec3 LocalPosition = engine::kZero;
        engine::Quat LocalRotation = engine::kIdentity;
    };
    engine::Routine DeInitAfter(float delay);

    std::vector<StartedTranform> startedTranforms;
};

}  // namespace game
