/*
 * Drives a tank by giving the wheels of its two sides different torque, with an extra turning
 * force on the hull. Init gathers the wheels, the track parts, the pooled exhaust effects and a
 * sound volume subscription, and DeInit gives them up again. Between the two, OnStep turns input
 * into torque, brakes, engine sound and smoke, while OnFrame only moves the visible tracks to
 * match the wheels. Both do their work only while each side has at least one wheel, and OnStep
 * also needs the engine enabled.
 */
#include "game/vehicles/controllers/TankController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/foundation/Instances.h"
#include "game/foundation/audio/SoundManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/player/Player.h"
#include "game/vehicles/DrivableTank.h"
#include "game/vehicles/controllers/CarController.h"

namespace game {

REGISTER_TYPE(TankController);

namespace tank {

float TreadPlace(float rest, float travel, float length) {
    if (length <= 0) return rest;
    const float half = length / 2;
    // Wraps a plate into the run from -half up to half. With a length of 4, a rest of 1.5 and a
    // travel of 1, the sum is 4.5, the remainder 0.5 and the place -1.5: it left one end and came
    // in at the other. fmod keeps the sign of its input, so backwards travel needs the length
    // added.
    float along = std::fmod(rest + travel + half, length);
    if (along < 0) along += length;
    return along - half;
}

float WheelTorque(float motorInput, float steerInput, float steerFactor, bool reversing, bool grounded, float rpm,
                  float speed, float engineTorque, float curve) {
    constexpr float kReverseSpeed = 30;
    // In reverse the steering, the ground contact and the wheel's rpm play no part; the hull's
    // turning force in OnStep does the steering.
    if (reversing) return speed < kReverseSpeed ? motorInput * engineTorque : 0;
    if (!grounded || std::abs(rpm) >= TankController::MaxWheelRpm) return 0;
    // The factor is 1 on the left and -1 on the right. Full throttle with half steering gives the
    // left 1 (1.5 clamped) and the right 0.5; steering alone at full gives 1 and -1, which turns
    // the tank on the spot.
    const float drive =
        std::clamp(std::clamp(motorInput, 0.0f, 1.0f) + std::clamp(steerInput * steerFactor, -1.0f, 1.0f), -1.0f, 1.0f);
    return engineTorque * drive * curve;
}

float WheelBrake(float motorInput, float steerInput, float speed, float firstWheelRpm, float brakeTorque) {
    constexpr float kHoldSpeed = 25;
    constexpr float kHardBrakeRpm = 50;
    // With no throttle a slow tank is held by a fifth of the brakes, but steering lets them go so
    // that it can turn where it stands.
    if (motorInput == 0) return speed < kHoldSpeed && std::abs(steerInput) < 0.1f ? brakeTorque / 5 : 0;
    // Brakes only while the wheel still turns forwards faster than 50 rpm; below that OnStep
    // counts the same pull as reversing, which must not be braked.
    if (motorInput < -0.1f && firstWheelRpm > kHardBrakeRpm) return brakeTorque * std::abs(motorInput);
    return 0;
}

}  // namespace tank

void TankController::Describe(engine::Fields<TankController>& fields) {
    fields.Extends<VehicleController>();
    fields.Add("EngineTorque", &TankController::EngineTorque);
    fields.Add("BrakeTorque", &TankController::BrakeTorque);
    fields.Add("MinEngineRPM", &TankController::MinEngineRPM);
    fields.Add("MaxEngineRPM", &TankController::MaxEngineRPM);
    // For a DrivableTank this value is replaced in Init by the vehicle's own top speed times the
    // driver's stat.
    fields.Add("MaxSpeed", &TankController::MaxSpeed);
    fields.Add("SteerTorque", &TankController::SteerTorque);
    fields.Add("EngineRunningAudioClip", &TankController::EngineRunningAudioClip);
    fields.Add("NormalExhaustGas", &TankController::NormalExhaustGas);
    fields.Add("HeavyExhaustGas", &TankController::HeavyExhaustGas);
}

void TankController::OnGameSoundChanged(float volume) {
    // Only the target is stored here; OnStep eases the audio source towards it, so a changed
    // setting fades in.
    currentVolume = SoundManager::instance().GetSoundValue() * volume;
}

void TankController::Init(DrivableVehicle& vehicle) {
    engineEnabled = true;
    VehicleController::Init(vehicle);
    currentVolume = SoundManager::instance().EffectiveValue(SoundManager::SoundType::GameSound);
    // The flag keeps a repeated Init from subscribing twice, and DeInit from removing what was
    // never added.
    if (!volumeSubscribed) {
        SoundManager::instance().GameSoundChanged.Add(this, &TankController::OnGameSoundChanged);
        volumeSubscribed = true;
    }
    if (EngineAudioSource && EngineRunningAudioClip) {
        EngineAudioSource->Clip = EngineRunningAudioClip;
        EngineAudioSource->Loop = true;
        EngineAudioSource->Volume = currentVolume;
        EngineAudioSource->Play();
    }
    // Emptied before filling, so a repeated Init doesn't list a wheel twice. A vehicle that isn't
    // a DrivableTank leaves both lists empty.
    left.clear();
    right.clear();
    FindTracks(vehicle.Owner());
    if (auto* driven = dynamic_cast<DrivableTank*>(&vehicle)) {
        for (auto& wheel : driven->WheelCollidersLeft) {
            if (wheel) left.push_back(wheel.Get());
        }
        for (auto& wheel : driven->WheelCollidersRight) {
            if (wheel) right.push_back(wheel.Get());
        }
        const float stat = player ? player->stats.GetPlayerStat(StatsList::DrivingMaxSpeed) : 1;
        MaxSpeed = vehicle.MaxSpeed * (stat > 0 ? stat : 1);
        auto& pool = PoolManager::Instance();
        if (driven->ExhaustGasPoint) {
            for (auto [prefab, slot] : {std::pair{&HeavyExhaustGas, &initedHeavyExhaustGas},
                                        std::pair{&NormalExhaustGas, &initedNormalExhaustGas}}) {
                if (!*prefab) continue;
                if (engine::Object* gas = pool.GetFromPool(**prefab)) {
                    gas->SetParent(driven->ExhaustGasPoint.Get(), false);
                    // Places the pooled effect exactly on the exhaust point, whatever position it
                    // had before.
                    gas->SetLocalPosition(engine::kZero);
                    gas->SetLocalRotation(engine::kIdentity);
                    *slot = gas;
                }
            }
        }
    }
    if (mainRigidbody) mainRigidbody->MaxAngularVelocity = MaxAngularVelocity;
}

size_t TankController::ParticlesInUse() const {
    return (initedNormalExhaustGas ? 1 : 0) + (initedHeavyExhaustGas ? 1 : 0);
}

void TankController::FindTracks(engine::Object& vehicle) {
    // The model's plates and wheels are named by side and number: TreadL0, TreadL1, ..., WheelR0, ...
    constexpr int kMostParts = 16;
    for (size_t side = 0; side < tracks.size(); ++side) {
        Track& track = tracks[side];
        // Starts again with no travel and takes the plates' present places as their rest. Plates
        // that slid on an earlier ride were wrapped over the same length, so their spacing still
        // fits.
        track = Track{};
        const char letter = side == 0 ? 'L' : 'R';
        // A missing number is passed over and doesn't end the search, so gaps in the numbering do
        // no harm.
        for (int index = 0; index < kMostParts; ++index) {
            if (engine::Object* plate = FindNamed(vehicle, fmt::format("Tread{}{}", letter, index)))
                track.Plates.emplace_back(plate, plate->LocalPosition().z);
            if (engine::Object* wheel = FindNamed(vehicle, fmt::format("Wheel{}{}", letter, index)))
                track.Wheels.emplace_back(wheel);
        }
    }
}

void TankController::OnFrame() {
    if (!initialized || left.empty() || right.empty()) return;
    // Each track runs as fast as its wheels turn: its top run's plates slide along and come round, and the wheels
    // inside it turn, so that the hull never glides on still tracks.
    const float dt = World().Time().Delta();
    for (size_t side = 0; side < tracks.size(); ++side) {
        // The first wheel of a side speaks for its whole track.
        const engine::WheelCollider& wheel = *(side == 0 ? left : right).front();
        Track& track = tracks[side];
        // Turns a second times the wheel's circumference times the frame: 60 rpm with a radius of
        // 0.5 and a frame of 0.02 s adds about 0.063.
        track.Travel += wheel.Rpm() / 60 * 2 * std::numbers::pi_v<float> * wheel.Radius * dt;
        for (auto& [plate, rest] : track.Plates) {
            if (!plate) continue;
            engine::Vec3 at = plate->LocalPosition();
            // Worked out from the rest place and the whole travel, not from the last position, so
            // rounding can't make the plates drift apart.
            at.z = tank::TreadPlace(rest, track.Travel, kTrackRun);
            plate->SetLocalPosition(at);
        }
        // Distance over radius is the angle in radians, here made degrees. The model wheel's own
        // radius is used, so its rim keeps pace with the plates.
        const float turned = track.Travel / kRoadWheelRadius * 180 / std::numbers::pi_v<float>;
        for (auto& roadWheel : track.Wheels) {
            if (roadWheel) roadWheel->SetLocalRotation(engine::Euler({turned, 0, 0}));
        }
    }
}

void TankController::ReturnParticles() {
    // Forgotten as they go back, so that nothing uses or returns them a second time.
    for (auto* gas : {&initedNormalExhaustGas, &initedHeavyExhaustGas}) {
        if (!*gas) continue;
        engine::Object* copy = gas->Get();
        *gas = nullptr;
        // A copy the pool doesn't take back is destroyed, or it would be left on the vehicle with
        // nothing pointing to it.
        if (!PoolManager::Instance().ReturnToPool(copy)) copy->Destroy();
    }
}

void TankController::OnStep() {
    VehicleController::OnStep();
    if (!initialized || !engineEnabled || !mainRigidbody || left.empty() || right.empty()) return;
    const VehicleInputs inputs = ReadInputs();
    motorInput = inputs.Throttle;
    steerInput = inputs.Steer;
    // A pull back while the left front wheel turns at 50 rpm or more is braking, not reversing.
    reversing = motorInput < 0 && left.front()->Rpm() < 50;
    // Rolling backwards without asking for reverse, the steering is swapped.
    if (left.front()->Rpm() < -10 && right.front()->Rpm() < -10 && !reversing) steerInput = -steerInput;
    // A length has no sign and counts sliding and falling too, so direction is read from the
    // wheels' rpm instead. A velocity of 10 gives 30 on this scale, which MaxSpeed and the limits
    // in WheelTorque and WheelBrake share.
    speed = engine::Length(mainRigidbody->Velocity()) * 3;
    const bool underLimit = speed <= MaxSpeed;
    for (auto [side, factor] : {std::pair{&left, 1.0f}, std::pair{&right, -1.0f}}) {
        for (engine::WheelCollider* wheel : *side) {
            wheel->MotorTorque = underLimit
                                     ? tank::WheelTorque(motorInput, steerInput, factor, reversing, wheel->IsGrounded(),
                                                         wheel->Rpm(), speed, EngineTorque, 1)
                                     : 0;
            wheel->BrakeTorque = tank::WheelBrake(motorInput, steerInput, speed, left.front()->Rpm(), BrakeTorque);
        }
    }
    // The third wheel, or the last if there are fewer: with two wheels it is index 1. The lists
    // were checked above, so the subtraction can't wrap below zero.
    const size_t middle = std::min<size_t>(2, left.size() - 1);
    const bool grounded = left[middle]->IsGrounded() || right[std::min<size_t>(2, right.size() - 1)]->IsGrounded();
    // The turning force stops once the hull spins at 1 radian a second, which limits how fast it
    // can swing round. As an acceleration it doesn't depend on the tank's mass, and in reverse its
    // direction is flipped.
    if (grounded && std::abs(engine::Dot(mainRigidbody->AngularVelocity(), mainRigidbody->Owner().Up())) < 1) {
        mainRigidbody->AddRelativeTorque({0, steerInput * SteerTorque * (reversing ? -1.0f : 1.0f), 0},
                                         engine::ForceMode::Acceleration);
    }
    if (EngineAudioSource) {
        const float dt = World().Time().Delta();
        // An idle engine still gives 0.35 and the hardest work 0.85, so the pitch aims between
        // 0.61 and 0.91 and the volume never aims at silence unless the setting does.
        const float load =
            std::clamp(std::clamp(motorInput, 0.0f, 1.0f) + std::clamp(std::abs(steerInput), 0.0f, 0.5f), 0.35f, 0.85f);
        EngineAudioSource->Pitch = std::lerp(EngineAudioSource->Pitch, std::lerp(0.4f, 1.0f, load), 2 * dt);
        EngineAudioSource->Volume = std::lerp(EngineAudioSource->Volume, load * currentVolume, 2 * dt);
    }
    if (initedNormalExhaustGas) initedNormalExhaustGas->SetActive(speed < NormalExhaustMaxSpeed);
    // The heavy smoke shows only while the driver asks for movement; the normal smoke depends on
    // speed alone.
    if (initedHeavyExhaustGas) {
        initedHeavyExhaustGas->SetActive(std::abs(motorInput) > 0.1f || std::abs(steerInput) > 0.1f);
    }
}

void TankController::DisableEngine() {
    VehicleController::DisableEngine();
    // The effects come back only with the next Init, and a later DeInit finds the slots empty.
    ReturnParticles();
    if (EngineAudioSource) EngineAudioSource->Stop();
    engineEnabled = false;
}

void TankController::Drowning() {
    VehicleController::Drowning();
    for (auto* side : {&left, &right}) {
        // The full brake on both sides, five times what WheelBrake uses to hold an idle tank.
        for (engine::WheelCollider* wheel : *side) wheel->BrakeTorque = BrakeTorque;
    }
}

void TankController::DeInit(DeInitCallback callbackAfterDeInit) {
    engineEnabled = false;
    if (volumeSubscribed) {
        // Without this the sound manager would go on calling a controller that no longer drives,
        // or no longer exists.
        SoundManager::instance().GameSoundChanged.Remove(this, &TankController::OnGameSoundChanged);
        volumeSubscribed = false;
    }
    if (EngineAudioSource) EngineAudioSource->Stop();
    ReturnParticles();
    for (auto* side : {&left, &right}) {
        for (engine::WheelCollider* wheel : *side) {
            // The wheels outlive the ride and keep their last torque, so the motor is zeroed and
            // the brakes set before the lists are emptied.
            wheel->MotorTorque = 0;
            wheel->BrakeTorque = BrakeTorque * DeInitBrakeMultipler;
        }
    }
    left.clear();
    right.clear();
    VehicleController::DeInit(std::move(callbackAfterDeInit));
}

}  // namespace game
