#pragma once

#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"
#include "game/foundation/pool/IInitable.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace game {

class DrivableVehicle;
class DriverStatus;
class HitEntity;
class BaseStatusNPC;
class BaseNPC;

/// The entry point a driver gets out at: the first when it leaves of its own will, the third when forced, the
/// fifth when dead; the first when the car lacks the one asked for. -1 for a car without entry points.
int ExitEntryPoint(bool forced, bool dead, int entryPointCount);

/// The body that moves the spine of a ragdoll from its `hips`: the spine bone's own, else the nearest one below it
/// (a jointed body keeps the spine bare and puts the body on the chest). Null when there is none.
engine::Rigidbody* SpineBody(engine::Object& hips);

/// Copies local position, rotation and scale from `ideal` to `model`, then into each child of `model` that has a
/// namesake under `ideal`.
void CopyTransformRecurse(const engine::Object& ideal, engine::Object& model);

/// The visible driver of a traffic or plain police car: a seated model with a damageable driver seat, which turns
/// into a real NPC when the player hijacks the car, when the car is attacked or sinks, or when the driver dies.
class DummyDriver : public engine::Component, public IInitable {
public:
    static constexpr float CorpseFallAnimationLength = 1.7f;
    static constexpr float GetOutAlarmRange = 20;
    static constexpr float DropForce = 20000;
    static constexpr int kThrowSteps = 4;             ///< physics steps a thrown-out driver is pushed
    static constexpr float kThrowLift = 0.05f;        ///< share of upward push on the hips
    static constexpr float kThrowHipsForce = 1400;    ///< newtons on the hips, away from the car's front
    static constexpr float kThrowSpineForce = 2000;   ///< newtons on the spine, backwards
    static constexpr float kWaterHeightShift = 1.6f;  ///< metres below the surface a sinking driver's water line lies
    static constexpr const char* kHipsBone = "metarig/hips";

    engine::TemplateRef DriverModel;            ///< the seated model
    engine::TemplateRef DriverNPC;              ///< who replaces it outside the car
    engine::TemplateRef DriverVehStatusPrefab;  ///< the driver seat, with a `DriverStatus`
    float forceGetOutAnimationLength = 3;
    float getOutAnimationLength = 2.8f;
    bool DriverDead = false;
    engine::Ref<game::DriverStatus> DriverStatus;

    static void Describe(engine::Fields<DummyDriver>& fields);

    /// Seats the model in the car; nothing without a model.
    void InitDriver(DrivableVehicle& drivableVehicle);
    void DeInitDriver();
    /// The seat died: the driver slumps, the car stops and loses its driver.
    void DriverDie();
    /// The driver gets out as an NPC (only while seated); `force` for a hijack.
    void InitOutOfVehicle(bool force, HitEntity* disturber, bool isReplaceOnRagdoll);
    /// The driver falls out as a ragdoll pushed along `direction`.
    void DropRagdoll(HitEntity* disturber, const engine::Vec3& direction, bool canWakeUp, bool isOnWater,
                     float waterHight);
    /// Gives the car's traffic driver back, if it has one.
    void DeInitTrafficDriver();

    bool HaveDriver() const { return initedDriverModel.Get() != nullptr; }
    BaseStatusNPC* InitedStatusNPC() const { return initedStatusNpc.Get(); }
    /// Raised once when the driver has left the car, then cleared.
    engine::Event<> DummyExitEvent;

    void Init() override {}
    void DeInit() override;

private:
    engine::Routine OutOfVehicle(bool force, engine::Ref<HitEntity> disturber, bool isReplaceOnRagdoll);
    void Finish(HitEntity* disturber, bool force, BaseNPC* npc);
    /// The NPC that replaces the driver outside; counted as a pedestrian when `counted`, and uncounted only then.
    BaseNPC* TakeNpc(bool counted);
    /// Lets the NPC pass through the car while it gets out, and makes it solid again: only the colliders that were
    /// solid, never its sensors, whose spheres would otherwise throw it across the street.
    void SetSolid(BaseNPC& npc, bool solid);
    /// Hides or shows the NPC's fighting brain and its weapon while it climbs out.
    static void ShowController(BaseNPC& npc, bool show);

    engine::Ref<engine::Object> driverIdeal;
    engine::Ref<engine::Object> initedDriverModel;
    engine::Ref<engine::Object> driverStatusGO;
    engine::Ref<DrivableVehicle> localDrivableVehicle;
    engine::Ref<BaseStatusNPC> initedStatusNpc;
    bool driverOnVehicle = false;
    std::vector<engine::Ref<engine::Collider>> madeTriggers;  ///< the NPC's solid colliders, while it gets out
};

}  // namespace game
