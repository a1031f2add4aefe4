#pragma once

#include <vector>

#include "game/vehicles/DrivableVehicle.h"

namespace engine {
class AudioSource;
}

namespace game {

/// A helicopter: the rotor spins up while someone sits inside and slowly down after; it flies once the rotor is fast
/// enough. A gun controller rides along while the player flies.
class DrivableHelicopter : public DrivableVehicle {
public:
    engine::TemplateRef GunController;
    engine::Ref<engine::Object> MinigunPoint;
    std::vector<engine::Ref<engine::Object>> RocketsPoints;
    engine::Ref<engine::Object> BigBlade;
    engine::Ref<engine::Object> SmallBlade;
    engine::Ref<engine::Object> AdditionalObstacles;
    float RigidbodyMaxDrag = 1;

    static void Describe(engine::Fields<DrivableHelicopter>& fields);

    float CurrentBladesRotateSpeed() const { return bladesRotateSpeed; }
    void SetBladesRotateSpeed(float speed) { bladesRotateSpeed = speed; }
    /// The flying controller's ground flag; true while nobody flies it.
    bool IsGrounded() const;
    engine::Object* Gun() const { return gunControllerLocal.Get(); }
    /// Left in the air: after `delay` seconds it falls, pushed aside by `force` and tipping forward.
    void Evacuate(float delay, float force);

    VehicleType GetVehicleType() const override { return VehicleType::Copter; }
    bool HasEnterAnimation() const override { return false; }
    bool HasGPS() const override { return false; }
    void Init() override;
    /// Pooled while flown, it gives its guns back, or the next pilot would find it armed and arm it no more.
    void DeInit() override;
    void Drive(game::Player& driver) override;
    void GetOut() override;
    bool AddObstacle() override;
    void RemoveObstacle() override;

protected:
    void OnCreate() override;
    void OnStep() override;
    void ReturnGun();
    engine::Routine Evacuation(float delay, float force);

    engine::Ref<engine::AudioSource> bladesAudioSource;
    engine::Ref<engine::Object> gunControllerLocal;
    float bladesRotateSpeed = 0;
    float maxBladeRotateSpeed = 20;
};

}  // namespace game
