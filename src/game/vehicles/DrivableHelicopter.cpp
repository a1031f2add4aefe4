/*
 * Adds guns, blades, extra obstacles and a tumbling fall to the common vehicle. A pooled gun
 * object is fetched when a player takes over and given back on getting out or on shutdown. The
 * blade speed is the shared value behind the look, the sound's pitch and the body's drag. Each
 * step lowers it when no controller is present, then derives the other three from it.
 */
#include "game/vehicles/DrivableHelicopter.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/player/Player.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/vehicles/controllers/HelicopterController.h"
#include "game/vehicles/weapons/VehicleGuns.h"

namespace game {

REGISTER_TYPE(DrivableHelicopter);

void DrivableHelicopter::Describe(engine::Fields<DrivableHelicopter>& fields) {
    fields.Extends<DrivableVehicle>();
    fields.Add("GunController", &DrivableHelicopter::GunController);
    fields.Add("MinigunPoint", &DrivableHelicopter::MinigunPoint);
    fields.Add("RocketsPoints", &DrivableHelicopter::RocketsPoints);
    fields.Add("BigBlade", &DrivableHelicopter::BigBlade);
    fields.Add("SmallBlade", &DrivableHelicopter::SmallBlade);
    fields.Add("AdditionalObstacles", &DrivableHelicopter::AdditionalObstacles);
    fields.Add("RigidbodyMaxDrag", &DrivableHelicopter::RigidbodyMaxDrag);
}

// Without a helicopter controller nobody is flying it, so it counts as grounded.
bool DrivableHelicopter::IsGrounded() const {
    auto* flying = dynamic_cast<HelicopterController*>(controller.Get());
    return !flying || flying->IsGrounded();
}

void DrivableHelicopter::OnCreate() {
    DrivableVehicle::OnCreate();
    bladesAudioSource = FindInChildren<engine::AudioSource>(true);
    if (bladesAudioSource) bladesAudioSource->Stop();
    // The top speed is read from the prefab, since no controller exists yet; the step divides by
    // it for pitch and drag.
    if (VehicleControllerPrefab) {
        if (auto* flying = VehicleControllerPrefab->Get<HelicopterController>()) {
            maxBladeRotateSpeed = flying->MaxBladesRotateSpeed;
        }
    }
}

void DrivableHelicopter::Init() {
    DrivableVehicle::Init();
    // A helicopter set up again starts with still blades, whatever speed its last use left.
    bladesRotateSpeed = 0;
}

void DrivableHelicopter::DeInit() {
    DrivableVehicle::DeInit();
    ReturnGun();
}

void DrivableHelicopter::Drive(game::Player& driver) {
    DrivableVehicle::Drive(driver);
    // A gun still held is kept, so driving again does not take a second one from the pool.
    if (!GunController || gunControllerLocal) return;
    engine::Object* gun = PoolManager::Instance().GetFromPool(*GunController);
    if (!gun) return;
    gun->SetParent(&Owner(), false);
    gun->SetLocalPosition(engine::kZero);
    gun->SetLocalRotation(engine::kIdentity);
    gunControllerLocal = gun;
    // The gun is placed under the helicopter before it is initialised with its vehicle and driver.
    if (auto* guns = gun->Get<HelicopterGunController>()) guns->Init(*this, &driver);
}

// Both GetOut and DeInit come here, so a second call finds nothing and returns. The gun is shut
// down before the pool takes it, and destroyed if the pool does not.
void DrivableHelicopter::ReturnGun() {
    if (!gunControllerLocal) return;
    engine::Object* gun = gunControllerLocal.Get();
    gunControllerLocal = nullptr;
    if (auto* guns = gun->Get<HelicopterGunController>()) guns->DeInit();
    if (!PoolManager::Instance().ReturnToPool(gun)) gun->Destroy();
}

void DrivableHelicopter::GetOut() {
    DrivableVehicle::GetOut();
    ReturnGun();
}

bool DrivableHelicopter::AddObstacle() {
    const bool added = DrivableVehicle::AddObstacle();
    // The extra obstacles follow the base's answer: if it added none, they stay as they are.
    if (added && AdditionalObstacles) AdditionalObstacles->SetActive(true);
    return added;
}

void DrivableHelicopter::RemoveObstacle() {
    DrivableVehicle::RemoveObstacle();
    if (AdditionalObstacles && AdditionalObstacles->ActiveSelf()) AdditionalObstacles->SetActive(false);
}

void DrivableHelicopter::Evacuate(float delay, float force) {
    Start(Evacuation(delay, force));
}

engine::Routine DrivableHelicopter::Evacuation(float delay, float force) {
    co_await engine::Seconds(delay);
    engine::Rigidbody* body = MainRigidbody();
    // Checked after the delay, not before: if a controller has taken over meanwhile, the
    // helicopter is left to it.
    if (!body || controller) co_return;
    body->SetUseGravity(true);
    body->AngularDrag = 0.05f;
    // A velocity change ignores mass, so a force of 5 adds 5 units a second to the right; the
    // torque rolls the body as it goes.
    body->AddForce(Right() * force, engine::ForceMode::VelocityChange);
    body->AddTorque(-Forward() * force, engine::ForceMode::Acceleration);
}

void DrivableHelicopter::OnStep() {
    DrivableVehicle::OnStep();
    const float dt = World().Time().Delta();
    // Loses 1 a second without a controller, so blades at 20 take 20 seconds to stop; the floor at
    // 0 keeps them from turning backwards.
    if (bladesRotateSpeed > 0 && !controller) bladesRotateSpeed = std::max(0.0f, bladesRotateSpeed - dt);
    // The speed is used directly as the angle added in one step, on top of the current rotation.
    if (BigBlade)
        BigBlade->SetLocalRotation(BigBlade->LocalRotation() * engine::AngleAxis(bladesRotateSpeed, engine::kUp));
    if (SmallBlade) {
        SmallBlade->SetLocalRotation(SmallBlade->LocalRotation() *
                                     engine::AngleAxis(bladesRotateSpeed, engine::kRight));
    }
    if (bladesAudioSource) {
        if (bladesRotateSpeed <= 0) {
            if (bladesAudioSource->IsPlaying()) bladesAudioSource->Stop();
        } else {
            // Started only when silent, since calling Play on each step could restart the clip.
            if (!bladesAudioSource->IsPlaying()) bladesAudioSource->Play();
            // The pitch is the share of top speed: 10 out of 20 plays at 0.5.
            bladesAudioSource->Pitch = bladesRotateSpeed / maxBladeRotateSpeed;
        }
    }
    // Drag follows the same share, from RigidbodyMaxDrag at full speed down to 0 with still
    // blades, so a helicopter whose blades run down is held back less and less.
    if (engine::Rigidbody* body = MainRigidbody())
        body->Drag = RigidbodyMaxDrag * bladesRotateSpeed / maxBladeRotateSpeed;
}

}  // namespace game
