#pragma once

#include <vector>

#include "game/vehicles/DrivableVehicle.h"

namespace engine {
class Animator;
}

namespace game {

/// A tank: two tracks of wheels that skid-steer, a turret with its cannon while the player drives, and it crushes
/// the people it runs into. The hero rides inside, unseen.
class DrivableTank : public DrivableVehicle {
public:
    static constexpr float kCrushDamage = 100;

    engine::TemplateRef GunController;
    std::vector<engine::Ref<engine::WheelCollider>> WheelCollidersLeft;
    std::vector<engine::Ref<engine::WheelCollider>> WheelCollidersRight;
    engine::Ref<engine::Object> ExhaustGasPoint;
    engine::Ref<engine::Object> Tower;
    engine::Ref<engine::Object> MainGun;
    engine::Ref<engine::Object> MainGunOut;

    static void Describe(engine::Fields<DrivableTank>& fields);

    engine::Object* Gun() const { return gunControll.Get(); }

    VehicleType GetVehicleType() const override { return VehicleType::Tank; }
    bool HasExitAnimation() const override { return false; }
    bool HasEnterAnimation() const override { return false; }
    /// A tank with a crew of the city aboard is boarded only once its driver is dead.
    bool IsAbleToEnter() override;
    void DeInit() override;
    void Drive(game::Player& driver) override;
    void GetOut() override;
    void OnCollisionSpecific(const engine::Contact& contact) override;

private:
    void ReturnGun();

    engine::Ref<engine::Object> gunControll;
};

/// A walking mech: the spider climbs onto slopes, the bigfoot turns on its heels. Its upper body stays upright
/// while ridden; its arm guns and launcher ride along.
class DrivableMech : public DrivableVehicle {
public:
    engine::TemplateRef GunControllerPrefab;
    engine::Ref<engine::Object> rotatedPart;
    /// What the camera follows: the mech's front is its -z, where its guns point.
    engine::Ref<engine::Object> fixCameraTarget;
    engine::Ref<engine::Object> LasergunPoint1;
    engine::Ref<engine::Object> LasergunPoint2;
    engine::Ref<engine::Object> LauncherPoint1;

    static void Describe(engine::Fields<DrivableMech>& fields);

    engine::Object* Gun() const { return gunControll.Get(); }
    class MechGunController* GunController() const;

    VehicleType GetVehicleType() const override { return VehicleType::Mech; }
    bool HasExitAnimation() const override { return false; }
    bool HasEnterAnimation() const override { return false; }
    void Init() override;
    void DeInit() override;
    void Drive(game::Player& driver) override;
    void GetOut() override;

private:
    void ReturnGun();

    engine::Ref<engine::Object> gunControll;
};

}  // namespace game
