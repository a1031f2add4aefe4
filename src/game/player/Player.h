#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Event.h"
#include "engine/core/Geometry.h"
#include "engine/core/Math.h"
#include "game/economy/stats/StatsManager.h"
#include "game/player/AnimationController.h"
#include "game/player/Human.h"

namespace engine {
struct AudioClip;
class AudioSource;
class CapsuleCollider;
}  // namespace engine

namespace game {

class DrivableVehicle;
class HitEntity;
class MeleeWeapon;

class StatBar;

/// The hero's move states.
enum class MoveState { Default, Aim, Crouch, Sprint, Fly, FlySprint, FlyAim };

/// The controls the hero reads each physics step.
struct PlayerInputs {
    bool crouch = false;
    engine::Vec2 moveInput{0, 0};  ///< x strafe, y forward, each -1 to 1
    bool sprint = false;
    bool walk = false;
    bool reset = false;
    bool jump = false;
    bool shootRope = false;
    bool fly = false;
    bool aim = false;
    bool fire = false;
};

/// One step of the stamina rule, in stamina units and seconds.
struct StaminaStep {
    float current = 0;
    float cost = 0;  ///< per second of sprint
    float swimCost = 0;
    float refillDelay = 0;  ///< seconds left before it may regenerate
    bool sprint = false;
    bool jump = false;
    bool swimming = false;
    float forwardAmount = 0;
};
struct StaminaResult {
    float current = 0;
    float refillDelay = 0;
    bool sprint = false;  ///< the sprint input, cleared when too little stamina is left
    bool mayRegenerate = false;
    bool blink = false;  ///< the bar should show what is missing
};
/// Spends stamina on sprinting and swimming and says whether it may regenerate this step.
StaminaResult ProceedStamina(const StaminaStep& step, float seconds);

/// The out-of-breath sound below this share of the stamina.
inline constexpr float kOutOfBreathShare = 0.15f;
/// One step of the out-of-breath sound: below `kOutOfBreathShare` of the stamina, a sprint that goes on for
/// `period` seconds without the sound playing starts it; at or above the share it stops.
struct BreathStep {
    float share = 1;  ///< of the stamina left
    bool sprint = false;
    bool playing = false;
    float timer = 0;   ///< seconds left of the countdown
    float period = 2;  ///< seconds of sprinting out of breath before the sound
};
struct BreathResult {
    float timer = 0;
    bool start = false;
    bool stop = false;
};
BreathResult BreathSound(const BreathStep& step, float seconds);

/// Health a drowning body loses in a step of `seconds`: all of it in `damagePerDrow` seconds.
float DrowningDamage(float maxHealth, float damagePerDrow, float seconds);
/// Whether the hero swims: in water, with the surface more than |swimOffset| above his feet, and not flying.
bool SwimsAt(bool inWater, bool flying, float bodyHeight, float waterHeight, float swimOffset);

/// Health taken by a landing at `verticalSpeed` (metres a second): none up to the threshold, then growing with the
/// square of the excess and the body's mass.
float FallDamage(float verticalSpeed, float mass);
/// How fast, downward, a landing that knocks him down throws his body: the blow's own start (its damage, to the cap,
/// a fifth) but never less than `Player::kLandingKnockDownSpeed`.
float LandingStartSpeed(float damage);

/// How far, in degrees, a man standing at `feet` lies off the view's line `view`, seen from the view and measured to
/// the nearest of his upright body, when a blow may still be turned onto him: within `reach` metres of the hero at
/// `hero`, flat, and before him along the view or abreast of him; none otherwise.
std::optional<float> OffTheViewsLine(const engine::Ray& view, const engine::Vec3& hero, const engine::Vec3& feet,
                                     float reach);

/// The hero: a human driven by the player's controls. Each physics step it reads them, spends stamina, chooses a
/// move state and hands one record to the motor, which moves and animates the body.
class Player : public Human {
public:
    static constexpr float FallVelocityTreshhold = 10;
    /// Metres a second down that a landing which knocks him down throws him at least.
    static const float kLandingKnockDownSpeed;
    static constexpr float StaminaRefillDelayTimeout = 1.5f;
    static constexpr float kFallMassScale = 75;
    static constexpr float kWalkFactor = 0.5f;
    static constexpr double kFlyToggleDelay = 0.3;  ///< seconds between two toggles of flight

    float StaminaPerSprint = 0.4f;  ///< per second
    float StaminaPerFlySprint = 0.4f;
    float StaminaPerSwim = 0.4f;
    float StaminaPerJump = 5;
    /// Plays the out-of-breath sound.
    engine::Ref<engine::AudioSource> StaminaAduioSource;
    float TimeForStaminaSound = 2;  ///< seconds of sprinting out of breath before the sound
    /// The rush of air in flight, louder and higher the faster and higher he flies.
    std::vector<std::shared_ptr<engine::AudioClip>> FlySounds;
    bool FlyingSound = false;
    bool WalkByDefault = false;
    /// The upgradable stats; `stats.stamina` is spent on sprints, jumps and swimming.
    StatsManager stats;

    engine::Event<> PlayerEnableEvent;
    engine::Event<> PlayerDisableEvent;
    /// Raised as his body goes into a vehicle, with the vehicle.
    engine::Event<DrivableVehicle*> PlayerSitInVehicleEvent;
    /// Raised as his body goes into a vehicle (true) and comes out of it (false).
    engine::Event<bool> PlayerGetInOutVehicleEvent;

    static void Describe(engine::Fields<Player>& fields);

    void Initialization(bool setUpHealth, bool reg) override;
    /// Health, its regeneration, the flight sprint's cost and the defences from the upgraded stats, when the body has
    /// stat tables; `resetCurrent` refills health and stamina.
    void UpdateStats(bool resetCurrent);
    float Stamina() const { return stats.stamina.Current; }
    void Resurrect(bool reg) override;
    void ResetMoveState();
    /// Ends a ragdoll in use at once, through its wake-up component.
    void ResetRagdoll();
    /// Keeps only the turn about the vertical, as after a ragdoll.
    void ResetRotation();
    /// Health changes by `amount`, within its range; so do the driver figure's and the ragdoll's.
    void AddHealth(float amount);
    /// One more purchase of the reserve ammunition the gun in hand fires; nothing for melee or an empty hand.
    void AddAmmoForCurrentWeapon();
    /// A death that costs the gun in hand: only noted in the debug log, the loadout keeps it.
    void LostCurrentWeapon();
    /// Swimming: in water, deep enough, not flying; pulls the body to its depth.
    bool CheckSwiming();
    /// Drowns a body with no stamina left in the water, or any in a vehicle there; true while it does.
    bool CheckDrowning();
    /// A super landing also bursts: a copy of `LandingExplosionPrefab` at his feet, `LandingExplosionOffset` off the
    /// ground below him, that hurts and throws all round but him.
    bool UseSuperLandingExplosion = false;
    engine::TemplateRef LandingExplosionPrefab;
    engine::Vec3 LandingExplosionOffset{0, 0.03f, 0};
    /// The super landing shakes the view from this speed of the landing, scaled per axis by the multipliers.
    float TriggerSpeed = 5;
    engine::Vec3 TriggerSpeedMults{0, 1, 0};
    using Human::ReplaceOnRagdoll;

    MoveState State() const { return state; }
    bool IsFlying() const { return defMoveState == MoveState::Fly; }
    /// Flying above the motor's ceiling, where the air hurts.
    bool ToHighToFly() const { return IsFlying() && animController && Position().y > animController->MaxHigh; }
    bool IsSprinting() const { return state == MoveState::Sprint || state == MoveState::FlySprint; }
    engine::Vec3 LookVector() const;
    /// A body the crosshair marks, and the point of it that it marks.
    struct MarkedBody {
        HitEntity* Body = nullptr;
        engine::Vec3 Point = engine::kZero;
    };
    /// The living body within a blow's reach of him that the crosshair marks, or its line first meets; when the line
    /// meets no such body, the one he can see that it passes nearest, a few degrees off it at most.
    std::optional<MarkedBody> BodyUnderCrosshair() const;
    /// For `seconds` he turns to face `body` at `point`, as a kick at it winds up.
    void FaceTheKick(const MarkedBody& body, float seconds);
    AnimationController* Motor() const { return animController.Get(); }

    /// Overrides the controls read in the next steps, for a driver other than the player (nothing does yet).
    bool Remote = false;

    /// Walking to a vehicle: he steers himself to `CarToMove`, the door point he is to get in by, with his own gait
    /// (PlayerInteractionsManager chooses the way round the vehicle); touching the stick ends it.
    bool MoveToCar = false;
    engine::Ref<engine::Object> CarToMove;

    void OnFallImpact(const engine::Vec3& velocity);
    /// The landing with the super landing ability on: a blast where he lands, when fast enough.
    void OnFallImpactSuperhero(const engine::Vec3& velocity);
    /// The super landing's burst at his feet, sparing him.
    void LandingBurst();
    /// Chooses the landing handler again, after the super landing ability was switched.
    void UpdateOnFallImpact(bool superLanding);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnStep() override;
    void OnDie() override;
    void OnDieSpecific() override;
    /// The hero leaves nothing behind.
    void DropPickup() override {}
    void ReplaceOnRagdoll(bool canWakeUp, engine::Object*& initRagdoll, bool isDrowning) override;
    void Swim(float waterHeight) override;
    bool ConsidersContact(const engine::Contact& contact) const override;
    /// The contact is with ground the motor lands on (what its surface sensor sees below him), met from above.
    bool LandsOn(const engine::Contact& contact) const;
    void OnCollisionSpecific() override;
    void VelocityCheck() override;
    bool IsPlayerBody() const override { return true; }

private:
    PlayerInputs ReadInputs() const;
    void ProceedStamina();
    /// The out-of-breath sound and the blinking bar while little stamina is left.
    void OutOfBreath(float seconds);
    /// The flight's sound while flying; the body's source back to its steps when he lands.
    void FlySound();
    void ChangeStaminaForJump();
    void UpdateMoveState(bool aimWithGun);
    /// The control sub-panel, the camera's parameter set and the sprint shake that go with the new state.
    void OnMoveStateChanged(MoveState before);
    /// Switches the camera set between flight along a building and flight in the open as the motor senses walls.
    void FollowFlightNearWalls();
    /// The weapon's part of the step: aiming and the stored shot for a gun, the move for a melee weapon; true
    /// while aiming a gun.
    bool UpdateWeaponAttack();
    /// Asks the melee weapon in hand for a blow, or for the aim alone while it is not ready.
    void ThrowBlow(MeleeWeapon& melee);
    /// A blow at a body beyond his fist's reach first steps him up to it, the blow held back until he is there;
    /// fills the motor's step and the look for this step.
    void StepToTheBlow(MotorInput& record);
    /// The living body near the crosshair's line, when the line itself meets none.
    std::optional<MarkedBody> BodyBesideTheLine(const engine::Ray& view) const;
    /// Holds his facing on the body a kick winds up at, for this step's look.
    void TurnToTheKick();
    void MoveFromCamera();
    /// The move of a walk to a vehicle's door, in place of the stick's.
    void MoveToCarFunction();

    PlayerInputs inputs;
    MoveState state = MoveState::Default;
    MoveState defMoveState = MoveState::Default;
    bool needToSwitchDefMoveState = false;
    double moveStateSwitchTime = -1000;
    bool jumpCostSubscribed = false;
    int deaths = 0;                ///< deaths so far, to tell whether a hit killed him though he may be revived already
    bool nearWalls = false;        ///< the flight camera's set for flying along a building is chosen
    double lastNearWalls = -1000;  ///< when he last flew against a building
    bool overHigh = false;
    /// Shift was held, or taken, as he went down in flight: no sprint until it is let go.
    bool sprintHeldThroughFall = false;
    float staminaRefillDelay = 0;
    float aimAfterShot = 0;  ///< seconds the gun stays up after the last shot asked for
    float timerForStaminaSound = 0;
    float stepsVolume = 1;  ///< the body source's own volume, for its steps, kept while flight sounds through it
    /// The stamina display when it is a bar, which blinks while he is out of breath.
    engine::Ref<StatBar> staminaStatBar;
    engine::Vec3 move = engine::kZero;
    engine::Vec3 lookPos = engine::kZero;
    engine::Ref<HitEntity> blowTarget;     ///< the body a held blow steps him up to
    engine::Vec3 blowAim = engine::kZero;  ///< the point of it aimed at, from its position
    float blowStepLeft = 0;                ///< seconds the step may still take before the blow is thrown
    engine::Ref<MeleeWeapon> blowWeapon;   ///< what throws the held blow
    /// The blow thrown at the end of its step, asked again in the frame's later steps, and the frame it was thrown in.
    std::optional<AttackState> thrownBlow;
    int64_t thrownBlowFrame = 0;
    engine::Vec3 thrownBlowLook = engine::kZero;  ///< where that blow is aimed
    engine::Ref<HitEntity> kickFacing;            ///< the body a kick on its way turns him to
    engine::Vec3 kickFacingAim = engine::kZero;   ///< the point of it faced, from its position
    float kickFacingLeft = 0;                     ///< seconds he still turns to it
};

}  // namespace game
