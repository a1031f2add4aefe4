#pragma once

#include <array>
#include <vector>

#include "engine/core/Curve.h"
#include "engine/core/Event.h"
#include "engine/scene/Template.h"
#include "game/vehicles/controllers/VehicleController.h"

namespace engine {
class AudioClip;
class WheelCollider;
}  // namespace engine

namespace game {

/// The tank's rules, apart from the world.
namespace tank {

/// A wheel's motor torque: forward and steering add on one side and oppose on the other (`steerFactor` +1 left,
/// -1 right); a wheel in the air or spinning past 1000 rpm gets none; reversing pushes back below speed 30.
float WheelTorque(float motorInput, float steerInput, float steerFactor, bool reversing, bool grounded, float rpm,
                  float speed, float engineTorque, float curve);
/// A wheel's brake: a gentle hold at rest that lets it pivot, the brake while pulling back on a rolling tank.
float WheelBrake(float motorInput, float steerInput, float speed, float firstWheelRpm, float brakeTorque);
/// Where a plate of a track's top run stands, along a run `length` long about its middle, once the track has moved
/// `travel` metres on from the plate's `rest`: what runs off one end comes round again at the other.
float TreadPlace(float rest, float travel, float length);

}  // namespace tank

/// Drives a tank on its two tracks: the throttle and steering shared between the sides, a yaw torque to turn on the
/// spot, exhaust that smokes by load, and an engine sound that follows the revs and the game's volume.
class TankController : public VehicleController {
public:
    static constexpr float MaxAngularVelocity = 5;
    static constexpr float MaxWheelRpm = 1000;
    static constexpr float SmokeInitMinSpeed = 25;
    static constexpr float NormalExhaustMaxSpeed = 15;
    static constexpr float DeInitBrakeMultipler = 10;
    static constexpr float kTrackRun = 6.2f;         ///< metres of a track's top run, along which its plates move
    static constexpr float kRoadWheelRadius = 0.3f;  ///< of the wheels seen inside the tracks

    float EngineTorque = 250;
    float BrakeTorque = 250;
    float MinEngineRPM = 1000;
    float MaxEngineRPM = 5000;
    float MaxSpeed = 80;
    float SteerTorque = 3;
    std::shared_ptr<engine::AudioClip> EngineRunningAudioClip;
    engine::TemplateRef NormalExhaustGas;
    engine::TemplateRef HeavyExhaustGas;

    static void Describe(engine::Fields<TankController>& fields);

    game::VehicleType GetVehicleType() const override { return game::VehicleType::Tank; }
    void Init(DrivableVehicle& vehicle) override;
    void DeInit(DeInitCallback callbackAfterDeInit) override;
    void DisableEngine() override;
    void Drowning() override;
    /// Exhaust particles in use (none after the engine stops).
    size_t ParticlesInUse() const;
    float CurrentVolume() const { return currentVolume; }
    /// Metres the left (0) or right (1) track has run since the ride began, backwards below zero.
    float TrackTravel(int side) const { return tracks.at(static_cast<size_t>(side)).Travel; }

protected:
    /// The seen parts of one track: the plates along its top run, which move with it, and the wheels inside it.
    struct Track {
        std::vector<std::pair<engine::Ref<engine::Object>, float>> Plates;  ///< and each one's place at rest
        std::vector<engine::Ref<engine::Object>> Wheels;
        float Travel = 0;
    };

    void OnStep() override;
    void OnFrame() override;
    void ReturnParticles();
    void OnGameSoundChanged(float volume);
    void FindTracks(engine::Object& vehicle);

    std::vector<engine::WheelCollider*> left;
    std::vector<engine::WheelCollider*> right;
    engine::Ref<engine::Object> initedNormalExhaustGas;
    engine::Ref<engine::Object> initedHeavyExhaustGas;
    float motorInput = 0;
    float steerInput = 0;
    float speed = 0;
    float currentVolume = 1;
    bool reversing = false;
    bool volumeSubscribed = false;
    std::array<Track, 2> tracks;
};

}  // namespace game
