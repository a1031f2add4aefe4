#include "game/player/Player.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/effects/ParticleSystem.h"
#include "engine/render/scene/Camera.h"
#include "engine/scene/Application.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "game/camera/config/Config.h"
#include "game/camera/effects/EffectManager.h"
#include "game/camera/effects/Effects.h"
#include "game/combat/AmmoManager.h"
#include "game/combat/DriverStatus.h"
#include "game/combat/EntityManager.h"
#include "game/combat/aiming/TargetManager.h"
#include "game/combat/death/PlayerDieManager.h"
#include "game/combat/explosions/Explosion.h"
#include "game/combat/weapons/MeleeWeapon.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/economy/displays/CharacterStatDisplay.h"
#include "game/economy/stats/StatsList.h"
#include "game/foundation/app/GameManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/input/panels/Controls.h"
#include "game/input/panels/ControlsType.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/npc/ragdoll/RagdollStatus.h"
#include "game/npc/ragdoll/RagdollWakeUper.h"
#include "game/player/CharacterSensor.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/SurfaceSensor.h"
#include "game/player/Transformer.h"
#include "game/player/abilities/SuperKick.h"
#include "game/services/help/HelpfullAdsManager.h"
#include "game/traffic/TrafficManager.h"
#include "game/ui/panels/DangerIndicator.h"

namespace game {
namespace {

constexpr float kLookDistance = 100;  ///< metres ahead of the body that it looks at
constexpr float kBlowReach = 2.5f;    ///< metres from him within which a blow turns him to the body it aims at
/// Metres from a body that a blow steps him up to: his fist reaches a man's front from 1.3 m at the most.
constexpr float kBlowStand = 1.1f;
constexpr float kBlowStandSlack = 0.05f;  ///< metres short of that within which he is there
/// Metres past `kBlowReach` that a body a blow steps him to may draw off before he gives up the step.
constexpr float kBlowStepSlack = 1;
constexpr float kBlowStepTime = 0.8f;  ///< seconds a blow's step may take before the blow is thrown wherever he is
constexpr float kStickAtRest = 0.1f;   ///< stick travel below which a blow's step is not cut short by the stick
/// Degrees off the crosshair's line, seen from the view, within which a blow still goes at a body beside it.
constexpr float kBlowLineSlack = 8;
/// Metres of a man's body either side of his middle: one abreast of the hero, his middle a little back from the
/// hero's along the view, still stands at his shoulder, not behind him.
constexpr float kHalfBreadth = 0.3f;
/// Heights over his feet between which a man's upright body stands, where the crosshair is taken to be on him.
constexpr float kBodyLow = 0.4f;
constexpr float kBodyHigh = 1.7f;
constexpr float kRegenForwardLimit = 0.5f;
constexpr float kPercent = 100;
constexpr double kFallEffectDelay = 5;       ///< seconds after the scene begins before a landing shakes the view
constexpr double kSuperFallEffectDelay = 2;  ///< the same for a super landing
/// A contact whose normal is at least this much up is ground met from above: within 60 degrees of level.
constexpr float kGroundNormalUp = 0.5f;
constexpr float kAimAfterShot = 0.8f;   ///< seconds a gun stays raised after a shot, for the next click to find it up
constexpr double kNearWallsHold = 0.5;  ///< seconds off a building's face before the flight view lets its set go

/// A big gun's parts are put away while it is not in use: his hands then have nothing to carry.
bool PutAway(const RangedWeapon& gun) {
    if (!gun.BigGun) return false;
    return std::ranges::any_of(gun.WeaponObjects, [&gun](const engine::Ref<engine::Object>& part) {
        return part && part.Get() != &gun.Owner() && !part->ActiveSelf();
    });
}

}  // namespace

REGISTER_TYPE(Player);

StaminaResult ProceedStamina(const StaminaStep& step, float seconds) {
    StaminaResult result{.current = step.current, .refillDelay = step.refillDelay - seconds, .sprint = step.sprint};
    result.mayRegenerate = result.refillDelay <= 0 && !step.sprint && !step.jump &&
                           step.forwardAmount < kRegenForwardLimit && !step.swimming;
    if (step.swimming) result.current -= step.swimCost * seconds;
    if (result.sprint && result.current < step.cost) {
        result.sprint = false;
        result.blink = true;
    }
    if (result.sprint && step.forwardAmount > 0) {
        result.current -= step.cost * seconds;
        result.refillDelay = Player::StaminaRefillDelayTimeout;
    }
    result.current = std::max(result.current, 0.0f);
    return result;
}

BreathResult BreathSound(const BreathStep& step, float seconds) {
    BreathResult result{.timer = step.timer};
    if (step.share >= kOutOfBreathShare) {
        result.stop = step.playing;
        return result;
    }
    if (!step.sprint || step.playing) {
        result.timer = step.period;
        return result;
    }
    result.timer -= seconds;
    result.start = result.timer <= 0;
    return result;
}

float DrowningDamage(float maxHealth, float damagePerDrow, float seconds) {
    return damagePerDrow > 0 ? maxHealth / damagePerDrow * seconds : 0;
}

bool SwimsAt(bool inWater, bool flying, float bodyHeight, float waterHeight, float swimOffset) {
    return inWater && !flying && waterHeight - bodyHeight > std::abs(swimOffset);
}

float FallDamage(float verticalSpeed, float mass) {
    const float speed = std::abs(verticalSpeed);
    if (speed <= Player::FallVelocityTreshhold) return 0;
    return engine::Square(speed - Player::FallVelocityTreshhold) * mass / Player::kFallMassScale;
}

const float Player::kLandingKnockDownSpeed = 4;

float LandingStartSpeed(float damage) {
    return std::max(engine::Length(RagdollStartVelocity(engine::kUp, damage)), Player::kLandingKnockDownSpeed);
}

void Player::Describe(engine::Fields<Player>& fields) {
    fields.Extends<Human>();
    fields.Add("StaminaPerSprint", &Player::StaminaPerSprint);
    fields.Add("StaminaPerFlySprint", &Player::StaminaPerFlySprint);
    fields.Add("StaminaPerSwim", &Player::StaminaPerSwim);
    fields.Add("StaminaPerJump", &Player::StaminaPerJump);
    fields.Add("StaminaAduioSource", &Player::StaminaAduioSource);
    fields.Add("TimeForStaminaSound", &Player::TimeForStaminaSound);
    fields.Add("FlySounds", &Player::FlySounds);
    fields.Add("WalkByDefault", &Player::WalkByDefault);
    fields.Add("TriggerSpeed", &Player::TriggerSpeed);
    fields.Add("TriggerSpeedMults", &Player::TriggerSpeedMults);
    fields.Add("LandingExplosionPrefab", &Player::LandingExplosionPrefab);
    fields.Add("LandingExplosionOffset", &Player::LandingExplosionOffset);
    fields.Add("stats", &Player::stats);
}

void Player::OnCreate() {
    Human::OnCreate();
    stats.Init();
}

void Player::Initialization(bool setUpHealth, bool reg) {
    Human::Initialization(setUpHealth, reg);
    stats.Init();
    UpdateStats(true);
    EntityManager::Instance().RegisterPlayer(this);
    state = MoveState::Default;
    Aim(false);
    if (AnimationController* motor = animController.Get()) {
        // The worn super landing stays chosen when a body swap initialises the body again.
        UpdateOnFallImpact(SuperLandingAbility::IsEnabled());
        SuperLandingAbility::RunAbility(SuperLandingAbility::IsEnabled(), *motor);
        // A body initialised again (after a body swap) must still pay for a jump only once.
        if (!jumpCostSubscribed) motor->JumpEvent.Add(this, &Player::ChangeStaminaForJump);
        jumpCostSubscribed = true;
    }
    if (WaterEffect) WaterEffect->Stop();
    staminaStatBar = dynamic_cast<StatBar*>(stats.stamina.StatDisplay.Get());
}

void Player::UpdateStats(bool resetCurrent) {
    if (stats.upgradeValues) {
        const float max = stats.GetPlayerStat(StatsList::Health);
        Health.Setup(resetCurrent ? max : std::min(Health.Current, max), max);
        Health.RegenPerSecond = stats.GetPlayerStat(StatsList::HealthRegeneration);
        StaminaPerFlySprint = stats.GetPlayerStat(StatsList::SuperFlySprintStaminaCost);
        // The stat tables give defences in per cent; a defence removes a fraction of each hit.
        Defence.SetValue(DamageType::Bullet, stats.GetPlayerStat(StatsList::BulletsDefence) / kPercent);
        Defence.SetValue(DamageType::Energy, stats.GetPlayerStat(StatsList::EnergyDefence) / kPercent);
        Defence.SetValue(DamageType::Explosion, stats.GetPlayerStat(StatsList::ExplosionsDefence) / kPercent);
    }
    stats.UpdateStats(resetCurrent);
    // A point spent on the upgrade screen reaches his flight and his blows at once, not on the next load.
    if (AnimationController* motor = animController.Get()) motor->UpdatePlayerStats();
    if (auto* weapons = Get<WeaponController>()) weapons->UpdatePlayerStats();
}

void Player::UpdateOnFallImpact(bool superLanding) {
    AnimationController* motor = animController.Get();
    if (!motor) return;
    if (superLanding) {
        motor->OnFallImpactCallback = [this](const engine::Vec3& velocity) { OnFallImpactSuperhero(velocity); };
    } else {
        motor->OnFallImpactCallback = [this](const engine::Vec3& velocity) { OnFallImpact(velocity); };
    }
}

void Player::AddHealth(float amount) {
    Health.Change(amount);
    // The figure in the seat shares his health while he drives.
    if (const PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance()) {
        if (DriverStatus* driver = interactions->InitiatedDriverStatus()) driver->Health.Change(amount);
    }
    if (engine::Object* ragdoll = CurrentRagdoll()) {
        if (auto* status = ragdoll->FindInChildren<RagdollStatus>(true)) status->Health.Change(amount);
    }
}

void Player::LostCurrentWeapon() {
    if (GameManager::ShowDebugs()) engine::LogInfo("Need implement this function in weapon controlle");
}

void Player::AddAmmoForCurrentWeapon() {
    auto* weapons = Get<WeaponController>();
    Weapon* weapon = weapons ? weapons->CurrentWeapon() : nullptr;
    if (!weapon || weapon->AmmoType == AmmoTypes::None) return;
    if (AmmoManager* ammo = AmmoManager::Instance()) ammo->AddAmmo(weapon->AmmoType);
}

void Player::ResetRotation() {
    const engine::Vec3 facing = engine::Flat(Forward());
    if (engine::Length(facing) > 0) SetRotation(engine::LookRotation(engine::Normalized(facing)));
}

bool Player::CheckSwiming() {
    const game::SurfaceSensor* sensor = SurfaceSensor();
    if (IsTransformer || !sensor) return false;
    if (!SwimsAt(IsInWater, IsFlying(), Position().y, sensor->CurrWaterSurfaceHeight(), SwimOffset)) return false;
    Swim(sensor->CurrWaterSurfaceHeight());
    return true;
}

bool Player::CheckDrowning() {
    if (!IsInWater || IsFlying()) return false;
    const PlayerInteractionsManager* seat = PlayerInteractionsManager::Instance();
    const bool drowns = IsTransformer || (seat && seat->inVehicle) || (IsSwiming && stats.stamina.Current <= 0);
    if (!drowns) return false;
    OnHit(DamageType::Water, nullptr, DrowningDamage(Health.Max, DamagePerDrow, World().Time().Delta()), engine::kZero,
          engine::kZero, 0);
    return true;
}

void Player::Swim(float waterHeight) {
    Human::Swim(waterHeight);
}

void Player::Resurrect(bool reg) {
    Human::Resurrect(true);
    (void)reg;
    ClearCurrentRagdoll();
    kickFacing = nullptr;
    StopRoutines();
    MoveToCar = false;
    Owner().SetActive(true);
    Owner().SetParent(nullptr);
    if (auto* collider = Get<engine::Collider>()) collider->SetEnabled(true);
    if (mainRigidbody) {
        mainRigidbody->SetIsKinematic(false);
        mainRigidbody->SetVelocity(engine::kZero);
    }
    SetEnabled(true);
    SetDead(false);
    Health.Setup();
    stats.stamina.Setup();
    if (auto* animator = Get<engine::Animator>()) {
        animator->SetEnabled(true);
        // The death's trigger, set as the body was put away, is never taken while it is away: left, it would lay
        // him back in the dead pose the moment he stands again.
        animator->ResetTrigger("Die");
        animator->Rebind();
    }
    CheckReloadOnWakeUp();
    // Whatever he was doing when he fell ends with the fall: no line hangs from his hand and no vault keeps his
    // collider off.
    if (animController) {
        animController->SetEnabled(true);
        animController->DisableRope();
        animController->Reset();
        animController->ClimbEnd();
        // Killed while a vehicle's clip had his body, he never saw that clip's end, which hands it back: without it
        // his walk would play where he stands.
        animController->ExitAnimEnd();
    }
    if (auto* sensor = FindInChildren<CharacterSensor>(true)) sensor->Owner().SetActive(true);
    if (CameraManager* camera = CameraManager::Instance()) {
        camera->SetCameraTarget(&Owner());
        camera->ResetCameraMode();
        // Fallen as a ragdoll that could still get up, he kept the follow mode and its "Ragdoll" set, which the
        // reset above leaves alone as the mode is the same: that set's steep, close view would greet him at the
        // hospital looking down at his feet.
        if (CameraMode* mode = camera->GetCurrentCameraMode()) {
            if (Config* config = mode->Configuration()) config->SnapToMode("Default");
        }
        // Behind him as he stands now, not turned as the camera last looked at his body.
        camera->SnapToTarget();
    }
    if (TrafficManager* traffic = TrafficManager::Find()) {
        // The next robot in disguise waits its full time; those who hunted him before he fell leave too, or they
        // would find him at the hospital before he has his bearings.
        traffic->ResetTransformersSpawnTime();
        traffic->SendTransformersAway();
    }
    ResetMoveState();
    Controls::SetControlsSubPanel(ControlsType::Character, 0);
    if (game::SurfaceSensor* sensor = SurfaceSensor()) sensor->Reset();
    if (animController) animController->ResetCollisionNormal();
    if (auto* transformer = IsTransformer ? Get<Transformer>() : nullptr) {
        transformer->Init(TransformerForm::Robot);
        if (animController) animController->ExitAnimEnd();
    }
}

void Player::ResetMoveState() {
    defMoveState = MoveState::Default;
    if (animController) animController->ResetDrag();
}

void Player::ResetRagdoll() {
    engine::Object* ragdoll = CurrentRagdoll();
    if (!ragdoll) return;
    if (auto* wakeUper = ragdoll->FindInChildren<game::RagdollWakeUper>(true)) {
        wakeUper->DeInitRagdoll(IsDead(), false, true);
    }
    // A ragdoll that could not wake up has no one to end it.
    if (CurrentRagdoll()) ClearCurrentRagdoll();
}

engine::Vec3 Player::LookVector() const {
    const engine::Camera* eye = engine::Camera::Main();
    if (!eye) return Forward();
    const engine::Vec3 look = CameraManager::PlayerView(eye->Owner().Rotation()) * engine::kForward;
    return engine::Dot(look, Forward()) < 0 ? engine::Reflect(look, Forward()) : look;
}

std::optional<Player::MarkedBody> Player::BodyUnderCrosshair() const {
    const TargetManager* aiming = TargetManager::Instance();
    if (!aiming) return std::nullopt;
    const engine::Ray ray = aiming->GetCameraScreenPointToRay();
    // What the line passes between the view and him is behind him: a blow never turns him round onto it, as onto a
    // man he struck fleeing past him towards the view, and it shields nobody before him. A man is judged by his
    // middle, not by where the line meets his near side, which faces the view: one at his shoulder, a hair back from
    // him along the view, is beside him.
    const auto beforeHim = [&](const engine::Vec3& point, float breadth) {
        return engine::Dot(engine::Flat(point - Position()), engine::Normalized(engine::Flat(ray.Direction))) >
               -breadth;
    };
    // The body the crosshair has settled on, marked red; else the first thing on its line.
    if (const engine::Object* marked = aiming->AutoAimTarget.Get()) {
        auto* body = marked->FindInParents<HitEntity>();
        const engine::Vec3 at = marked->Position() + aiming->TargetLocalOffset();
        if (body && !body->IsDead() && beforeHim(body->Position(), kHalfBreadth) &&
            engine::Distance(engine::Flat(at), engine::Flat(Position())) <= kBlowReach)
            return MarkedBody{body, at};
    }
    const float reach = engine::Distance(ray.Origin, Position()) + kBlowReach;
    auto hits =
        engine::App().State<engine::Physics>().RaycastAll(ray, reach, {.Triggers = engine::QueryTriggers::Ignore});
    std::ranges::sort(hits, {}, &engine::RaycastHit::Distance);
    for (const engine::RaycastHit& hit : hits) {
        const engine::Object& met = hit.Collider->Owner();
        if (&met == &Owner() || met.IsChildOf(Owner())) continue;
        auto* body = met.FindInParents<HitEntity>();
        if (body ? !beforeHim(body->Position(), kHalfBreadth) : !beforeHim(hit.Point, 0)) continue;
        // The first thing the line meets: a wall or a tree before the man shields him.
        if (!body || body->IsDead()) break;
        if (engine::Distance(engine::Flat(hit.Point), engine::Flat(Position())) > kBlowReach) break;
        return MarkedBody{body, hit.Point};
    }
    return BodyBesideTheLine(ray);
}

std::optional<float> OffTheViewsLine(const engine::Ray& view, const engine::Vec3& hero, const engine::Vec3& feet,
                                     float reach) {
    const engine::Vec3 from = engine::Flat(feet - hero);
    if (engine::Length(from) > reach) return std::nullopt;
    // Never a body behind him, between him and the view, which the line also passes close by; one at his shoulder,
    // abreast of him, is not behind him though his middle lies a little back along the view.
    if (engine::Dot(from, engine::Normalized(engine::Flat(view.Direction))) <= -kHalfBreadth) return std::nullopt;
    // Measured to the nearest of his upright body, from his knees to his head: the crosshair on his head or at his
    // hip is on him, however far that lies from his chest.
    const engine::Vec3 low = feet + engine::kUp * kBodyLow;
    const engine::Vec3 up = engine::kUp * (kBodyHigh - kBodyLow);
    // Where the view's line passes the upright line nearest: solved for the height along the body.
    const engine::Vec3 across = low - view.Origin;
    const float along = engine::Dot(view.Direction, up);
    const float square = engine::Dot(up, up);
    const float tilt = square - along * along;
    float share = 0.5f;
    if (tilt > 1e-6f) {
        share = (along * engine::Dot(view.Direction, across) - engine::Dot(up, across)) / tilt;
    }
    const engine::Vec3 nearest = low + up * std::clamp(share, 0.0f, 1.0f);
    const float off = engine::Angle(view.Direction, nearest - view.Origin);
    if (off > kBlowLineSlack) return std::nullopt;
    return off;
}

std::optional<Player::MarkedBody> Player::BodyBesideTheLine(const engine::Ray& view) const {
    // Deliberately more than the crosshair's own line: a man at his shoulder, or a step ahead to the side, lies a few
    // degrees off it, where the line passes him by however the player turns the view, since the view looks past the
    // hero's shoulder. The blow goes at the man nearest the line that he can see.
    auto& physics = engine::App().State<engine::Physics>();
    const engine::LayerMask people = engine::MaskOf(engine::LayerNamed("Character"));
    const engine::Vec3 chest = Position() + NPCShootVectorOffset();
    FactionsManager* factions = FactionsManager::Find();
    std::optional<MarkedBody> nearest;
    float nearestOff = 0;
    for (engine::Collider* collider :
         physics.OverlapSphere(chest, kBlowReach + 1, {.Mask = people, .Triggers = engine::QueryTriggers::Ignore})) {
        auto* body = collider->Owner().FindInParents<HitEntity>();
        if (!body || body == this || body->IsDead() || collider->Owner().IsChildOf(Owner())) continue;
        if (factions && factions->GetRelations(Faction, body->Faction) == Relations::Friendly) continue;
        const engine::Vec3 point = body->Position() + body->NPCShootVectorOffset();
        const std::optional<float> off = OffTheViewsLine(view, Position(), body->Position(), kBlowReach);
        if (!off || (nearest && *off >= nearestOff)) continue;
        // In clear sight of him: a wall or a tree between them shields the man.
        const engine::Vec3 way = point - chest;
        const float length = engine::Length(way);
        bool shielded = false;
        for (const engine::RaycastHit& hit :
             physics.RaycastAll({chest, way / length}, length, {.Triggers = engine::QueryTriggers::Ignore})) {
            const engine::Object& met = hit.Collider->Owner();
            if (&met == &Owner() || met.IsChildOf(Owner()) || met.FindInParents<HitEntity>() == body) continue;
            shielded = true;
            break;
        }
        if (shielded) continue;
        nearest = MarkedBody{body, point};
        nearestOff = *off;
    }
    return nearest;
}

void Player::FaceTheKick(const MarkedBody& body, float seconds) {
    kickFacing = body.Body;
    kickFacingAim = body.Point - body.Body->Position();
    kickFacingLeft = seconds;
}

void Player::TurnToTheKick() {
    HitEntity* body = kickFacing.Get();
    kickFacingLeft -= World().Time().Delta();
    if (!body || kickFacingLeft < 0 || IsDead() || body->IsDead() || !body->Owner().ActiveInHierarchy()) {
        kickFacing = nullptr;
        return;
    }
    // Faced as an aimed blow is: the motor turns him to the look point.
    attackState.Aim = true;
    lookPos = body->Position() + kickFacingAim;
}

void Player::OnEnable() {
    Human::OnEnable();
    PlayerEnableEvent.Raise();
    if (animController) animController->SetCapsuleToVertical();
}

void Player::OnDisable() {
    PlayerDisableEvent.Raise();
}

PlayerInputs Player::ReadInputs() const {
    if (const PlayerDieManager* deaths = PlayerDieManager::Instance(); deaths && deaths->HoldsControls()) return {};
    const engine::Input& keys = engine::App().Input();
    return {.crouch = keys.GetButton("Crouch"),
            .moveInput = {keys.GetAxis("Horizontal"), keys.GetAxis("Vertical")},
            .sprint = keys.GetButton("Sprint"),
            .walk = keys.GetButton("Walk"),
            .reset = keys.GetButton("Reset"),
            .jump = keys.GetButton("Jump"),
            .shootRope = keys.GetButton("ShootRope"),
            .fly = keys.GetButton("Fly"),
            .aim = keys.GetButton("Aim"),
            .fire = keys.GetButton("Fire")};
}

void Player::OnStep() {
    Human::OnStep();
    if (ToHighToFly()) {
        OnHit(DamageType::Instant, nullptr, animController->OverHighDamagePerTic * World().Time().Delta(),
              engine::kZero, engine::kZero, 0);
        if (DangerIndicator* danger = DangerIndicator::Instance()) danger->Activate();
        overHigh = true;
    } else if (overHigh) {
        if (DangerIndicator* danger = DangerIndicator::Instance()) danger->Deactivate();
        overHigh = false;
    }
    IsSwiming = CheckSwiming();
    IsDrowning = CheckDrowning();
    if (WaterEffect) {
        const game::SurfaceSensor* sensor = SurfaceSensor();
        if (sensor && (IsInWater || (IsFlying() && sensor->AboveWater()))) {
            const engine::Vec3 here = Position();
            WaterEffect->Owner().SetPosition({here.x, sensor->CurrWaterSurfaceHeight(), here.z});
            WaterEffect->Emit(1);
        } else {
            WaterEffect->Stop();
        }
    }
    if (Remote || !animController) return;
    inputs = ReadInputs();
    // Knocked out of a flight at a sprint he gets up flying, and the sprint still held would hurl him at once at full
    // speed into the wall or the ground that felled him, down after down: it waits for a fresh press.
    if (!inputs.sprint) sprintHeldThroughFall = false;
    if (sprintHeldThroughFall) inputs.sprint = false;
    ProceedStamina();
    Health.DoFixedUpdate();
    FlySound();
    if (IsFlying()) {
        timeToClipEnd = 0;
    } else {
        Footsteps(World().Time().Delta());
    }
    MoveFromCamera();
    if (engine::Length(move) > 1) move = engine::Normalized(move);
    const bool walkInput = inputs.walk;
    float gait = walkInput ? kWalkFactor : 1;
    if (WalkByDefault) gait = walkInput ? 1 : kWalkFactor;
    move *= gait;
    if (MoveToCar) MoveToCarFunction();
    if (IsDead()) {
        if (CameraManager* camera = CameraManager::Instance()) camera->SetMode(Type::Dead, false);
    }
    if (inputs.reset) {
        if (CameraManager* camera = CameraManager::Instance()) camera->ResetCameraMode();
        Resurrect(true);
    }
    const bool aimWithGun = UpdateWeaponAttack();
    // With auto-aim the crosshair follows a target, but holds still while he fires, so his shots do not chase it
    // across the screen. It stays red over the target all the while: white under fire, it would tell him he shoots at
    // nothing, and blink with every tap of rapid fire.
    if (TargetManager* aiming = TargetManager::Instance(); aiming && aiming->UseAutoAim) {
        const bool firing = inputs.fire && !IsDead() && animController->CanShootInCurrentState();
        aiming->MoveCrosshair = !firing && aiming->AutoAimTarget;
        aiming->ColorCrosshair = static_cast<bool>(aiming->AutoAimTarget);
    }
    const MoveState before = state;
    UpdateMoveState(aimWithGun);
    FollowFlightNearWalls();
    if (state != before) OnMoveStateChanged(before);
    attackState.Aim = state == MoveState::Aim || state == MoveState::FlyAim;
    Aim(attackState.Aim);
    lookPos = Position() + LookVector() * kLookDistance;
    MotorInput record;
    StepToTheBlow(record);
    TurnToTheKick();
    // No blow or shot is thrown from the water, from a seat or on the walk to one, the turn at its door included.
    const PlayerInteractionsManager* seat = PlayerInteractionsManager::Instance();
    if (MoveToCar || IsSwiming || (seat && (seat->inVehicle || seat->MovePlayerToVehicle()))) {
        attackState = {};
        record.stepTo.reset();
        blowTarget = nullptr;
        thrownBlow.reset();
    }

    record.camMove = move;
    record.inputMove = {inputs.moveInput.x, inputs.moveInput.y, 0};
    record.lookPos = lookPos;
    record.crouch = state == MoveState::Crouch;
    record.jump = inputs.jump;
    record.die = IsDead();
    record.reset = inputs.reset;
    record.sprint = inputs.sprint;
    record.shootRope = inputs.shootRope;
    record.fly = defMoveState == MoveState::Fly;
    record.AttackState = attackState;
    animController->Move(record);
}

bool Player::UpdateWeaponAttack() {
    attackState.RangedAttackState = RangedAttackState::None;
    attackState.MeleeAttackState = MeleeAttackState::None;
    attackState.RangedWeaponType = -1;
    attackState.CarriedWeaponType = -1;
    // Each step aims afresh: kept from the last one, a released aim button would never let go.
    attackState.Aim = false;
    attackState.CanAttack = false;
    auto* weapons = Get<WeaponController>();
    Weapon* weapon = weapons ? weapons->CurrentWeapon() : nullptr;
    if (!weapon || IsDead()) {
        aimAfterShot = 0;
        return false;
    }
    // No shot leaves him on the rope, on a wall or in mid-jump; he aims only standing, swimming or flying.
    const bool fire = inputs.fire && animController->CanShootInCurrentState();
    const bool canAim = !inputs.shootRope && (animController->AnimOnGround() || IsFlying());
    const bool aimInput = inputs.aim && canAim;
    if (auto* gun = dynamic_cast<RangedWeapon*>(weapon)) {
        if (!PutAway(*gun)) attackState.CarriedWeaponType = static_cast<int>(gun->RangedWeaponType);
        // Fire without the aim button raises the gun, and it stays up a moment after the shot: a click does not
        // fire from the hip and drop the arm at once, and clicks in a row are shot from the aim.
        aimAfterShot = fire ? kAimAfterShot : std::max(0.0f, aimAfterShot - World().Time().Delta());
        // The gun held up after a shot is only a pose: a take-off or a crouch asked for puts it down at once.
        if (inputs.fly || inputs.crouch) aimAfterShot = 0;
        const bool aiming = aimInput || fire || (aimAfterShot > 0 && canAim);
        if (!aiming) return false;
        attackState.RangedWeaponType = static_cast<int>(gun->RangedWeaponType);
        attackState.RangedAttackState = fire ? gun->GetRangedAttackState() : RangedAttackState::Idle;
        attackState.CanAttack = attackState.RangedAttackState == RangedAttackState::Shoot;
        // The request is stored; the shooting animation carries it out.
        if (fire) weapons->Attack();
        return aiming;
    }
    auto* melee = dynamic_cast<MeleeWeapon*>(weapon);
    if (!melee || !fire) return false;
    ThrowBlow(*melee);
    return false;
}

void Player::ThrowBlow(MeleeWeapon& melee) {
    attackState.MeleeWeaponType = static_cast<int>(melee.MeleeType);
    attackState.MeleeAttackState = melee.GetMeleeAttackState();
    // A blow, or one held back by the weapon's cooldown, is aimed: he turns to where the view looks.
    if (attackState.MeleeAttackState == MeleeAttackState::Idle) {
        attackState.Aim = true;
    } else if (attackState.MeleeAttackState != MeleeAttackState::None) {
        attackState.Aim = true;
        attackState.CanAttack = true;
        if (auto* animator = Get<engine::Animator>())
            animator->SetInt("Melee", static_cast<int>(attackState.MeleeAttackState));
    }
}

void Player::StepToTheBlow(MotorInput& record) {
    // The body takes up a blow only when it is next animated, at the end of the frame; a slow frame runs several
    // steps before that, and a blow asked in one step alone, as the one held for the step is, would be taken back
    // by the next and never thrown. It is asked again in each step until then.
    if (thrownBlow && World().Time().FrameCount() == thrownBlowFrame &&
        attackState.MeleeAttackState == MeleeAttackState::None && !blowTarget) {
        attackState.MeleeWeaponType = thrownBlow->MeleeWeaponType;
        attackState.MeleeAttackState = thrownBlow->MeleeAttackState;
        attackState.Aim = attackState.CanAttack = true;
        lookPos = thrownBlowLook;
        return;
    }
    thrownBlow.reset();
    const bool blow = attackState.CanAttack && attackState.MeleeAttackState != MeleeAttackState::None &&
                      attackState.MeleeAttackState != MeleeAttackState::Idle;
    const bool stick = engine::Length(inputs.moveInput) > kStickAtRest;
    // A blow goes at the body under the crosshair. Close by, the view's line passes him at the shoulder it looks
    // over, and a blow thrown along it swings past the man the crosshair marks.
    if (attackState.MeleeAttackState != MeleeAttackState::None) {
        if (const auto struck = BodyUnderCrosshair()) {
            lookPos = struck->Point;
            // Out of his fist's reach the blow is held while he steps up to the man: thrown where he stands, it
            // would fall short, click after click.
            const float off = engine::Length(engine::Flat(struck->Body->Position() - Position()));
            if (blow && !stick && off > kBlowStand && !blowTarget) {
                blowTarget = struck->Body;
                blowAim = struck->Point - struck->Body->Position();
                blowStepLeft = kBlowStepTime;
                const auto* weapons = Get<WeaponController>();
                blowWeapon = weapons ? dynamic_cast<MeleeWeapon*>(weapons->CurrentWeapon()) : nullptr;
            }
        }
    }
    HitEntity* target = blowTarget.Get();
    if (!target) return;
    auto* weapons = Get<WeaponController>();
    MeleeWeapon* melee = blowWeapon.Get();
    const bool armed = melee && weapons && weapons->CurrentWeapon() == melee;
    const engine::Vec3 way = engine::Flat(target->Position() - Position());
    const float off = engine::Length(way);
    blowStepLeft -= World().Time().Delta();
    // Given up with nothing left to strike or nothing to strike with; thrown when he is there, and where he stands
    // when the man draws away, the way takes too long, he leaves the ground or the stick is taken up.
    const bool gone = !armed || IsDead() || target->IsDead() || !target->Owner().ActiveInHierarchy();
    const bool arrived = off <= kBlowStand + kBlowStandSlack || off > kBlowReach + kBlowStepSlack ||
                         blowStepLeft <= 0 || !animController->AnimOnGround() || stick;
    if (gone || arrived) {
        blowTarget = nullptr;
        blowWeapon = nullptr;
        if (!gone) {
            ThrowBlow(*melee);
            lookPos = target->Position() + blowAim;
            if (attackState.CanAttack) {
                thrownBlow = attackState;
                thrownBlowFrame = World().Time().FrameCount();
                thrownBlowLook = lookPos;
            }
        }
        return;
    }
    // Meanwhile he faces it, the blow held back, and runs to stand a fist's reach from it.
    attackState.MeleeWeaponType = static_cast<int>(melee->MeleeType);
    attackState.MeleeAttackState = MeleeAttackState::None;
    attackState.Aim = true;
    attackState.CanAttack = false;
    lookPos = target->Position() + blowAim;
    record.stepTo = target->Position() - way / off * kBlowStand;
}

void Player::ProceedStamina() {
    const float seconds = World().Time().Delta();
    CharacterStat& stamina = stats.stamina;
    const StaminaStep step{.current = stamina.Current,
                           .cost = IsFlying() ? StaminaPerFlySprint : StaminaPerSprint,
                           .swimCost = StaminaPerSwim,
                           .refillDelay = staminaRefillDelay,
                           .sprint = inputs.sprint,
                           .jump = inputs.jump,
                           .swimming = IsSwiming,
                           .forwardAmount = animController->GetForwardAmount()};
    const StaminaResult result = game::ProceedStamina(step, seconds);
    stamina.Set(result.current);
    staminaRefillDelay = result.refillDelay;
    if (result.mayRegenerate) stamina.DoFixedUpdate();
    inputs.sprint = result.sprint;
    if (result.blink && stamina.StatDisplay) stamina.StatDisplay->OnChanged(result.current - step.cost);
    if (inputs.sprint) inputs.moveInput.y = 1;
    if (stamina.Current < StaminaPerJump && HelpfullAdsManager::OffersReady()) {
        HelpfullAdsManager::Instance()->OfferAssistance(HelpfullAdsType::Stamina, {});
    }
    OutOfBreath(seconds);
}

void Player::OutOfBreath(float seconds) {
    const CharacterStat& stamina = stats.stamina;
    engine::AudioSource* sound = StaminaAduioSource.Get();
    const BreathResult breath = BreathSound({.share = stamina.Max > 0 ? stamina.Current / stamina.Max : 1,
                                             .sprint = inputs.sprint,
                                             .playing = sound && sound->IsPlaying(),
                                             .timer = timerForStaminaSound,
                                             .period = TimeForStaminaSound},
                                            seconds);
    timerForStaminaSound = breath.timer;
    if (sound && breath.stop) sound->Stop();
    if (sound && breath.start && !sound->IsPlaying()) sound->Play();
    if (staminaStatBar && stamina.Max > 0 && stamina.Current / stamina.Max < kOutOfBreathShare) {
        staminaStatBar->OnChanged(0);
    }
}

void Player::FlySound() {
    engine::AudioSource* sound = audioSource.Get();
    if (!sound) return;
    if (!IsFlying()) {
        if (!FlyingSound) return;
        sound->Stop();
        sound->Pitch = 1;
        sound->Volume = stepsVolume;
        FlyingSound = false;
        return;
    }
    const float speed =
        std::max(std::abs(animController->GetForwardAmount()), std::abs(animController->GetStrafeAmount()));
    const float ceiling = animController->MaxHigh;
    const float height = ceiling > 0 ? engine::Square(1 - (ceiling - Position().y) / ceiling) : 0;
    if (!sound->IsPlaying() && !FlySounds.empty()) {
        if (!FlyingSound) stepsVolume = sound->Volume;
        const auto pick = engine::App().Random().Range(0, static_cast<int>(FlySounds.size()));
        sound->Clip = FlySounds[static_cast<size_t>(pick)];
        sound->Play();
        FlyingSound = true;
    }
    if (!FlyingSound) return;
    sound->Pitch = speed + 0.75f * height;
    sound->Volume = std::clamp(speed + height, 0.0f, 1.0f);
}

void Player::ChangeStaminaForJump() {
    stats.stamina.SetAmount(-StaminaPerJump);
    staminaRefillDelay = StaminaRefillDelayTimeout;
}

void Player::MoveToCarFunction() {
    auto* interactions = PlayerInteractionsManager::Instance();
    // The stick takes him back: the walk is given up where he stands.
    if (!interactions || !CarToMove || inputs.moveInput.x != 0 || inputs.moveInput.y != 0) {
        MoveToCar = false;
        if (interactions) interactions->StopWalkingToVehicle();
        return;
    }
    move = interactions->WalkToVehicleMove(Position());
    inputs.jump = inputs.sprint = inputs.crouch = false;
}

void Player::MoveFromCamera() {
    const engine::Camera* eye = engine::Camera::Main();
    const engine::Quat view = eye ? CameraManager::PlayerView(eye->Owner().Rotation()) : Rotation();
    engine::Vec3 forward = view * engine::kForward;
    engine::Vec3 right = view * engine::kRight;
    if (!IsFlying()) {
        forward = engine::Normalized(engine::Flat(forward));
        right = engine::Normalized(engine::Flat(right));
    }
    move = inputs.moveInput.y * forward + inputs.moveInput.x * right;
}

void Player::UpdateMoveState(bool aimWithGun) {
    if (inputs.sprint && !inputs.fly && !needToSwitchDefMoveState) {
        if (defMoveState == MoveState::Fly) {
            state = MoveState::FlySprint;
        } else {
            state = animController->AnimOnGround() ? MoveState::Sprint : MoveState::Default;
        }
    } else if ((aimWithGun || attackState.Aim) && !needToSwitchDefMoveState) {
        state = defMoveState == MoveState::Fly ? MoveState::FlyAim : MoveState::Aim;
    } else if (inputs.crouch && !needToSwitchDefMoveState) {
        state = MoveState::Crouch;
    } else if (animController->UseSuperFly && inputs.fly && animController->CanStartSuperFly()) {
        // Held, the fly key toggles at most every so often; the toggle shows once the key is let go.
        const double now = World().Time().Now();
        if (now - moveStateSwitchTime > kFlyToggleDelay) {
            if (defMoveState == MoveState::Fly) {
                ResetMoveState();
            } else {
                defMoveState = MoveState::Fly;
            }
            needToSwitchDefMoveState = true;
            moveStateSwitchTime = now;
        }
    } else {
        state = defMoveState;
        needToSwitchDefMoveState = false;
    }
}

void Player::FollowFlightNearWalls() {
    const double now = World().Time().Now();
    if (animController->FlyingAgainstABuilding()) lastNearWalls = now;
    // Flown up or along a front his body meets it and leaves it again every frame or two: the view keeps the set for
    // flying along a building until he has been off it a while, or at a few frames a second it pulls in and out.
    const bool near = animController->FlyNearWalls() || (nearWalls && now - lastNearWalls < kNearWallsHold);
    if (near == nearWalls) return;
    nearWalls = near;
    // Out of flight the move state has chosen the view already.
    if (!animController->IsSuperFlying()) return;
    CameraManager* camera = CameraManager::Instance();
    CameraMode* mode = camera ? camera->GetCurrentCameraMode() : nullptr;
    if (!mode) return;
    // Along a tower the view keeps close and level enough not to swing into its face.
    if (near) {
        mode->SetCameraConfigMode("SuperFlyNearWalls");
    } else {
        mode->SetCameraConfigMode(state == MoveState::FlySprint ? "SuperFlySprint" : "SuperFly");
    }
}

void Player::OnMoveStateChanged(MoveState before) {
    const bool toFly = state == MoveState::Fly;
    const bool fromOthers = before == MoveState::Crouch || before == MoveState::Sprint || before == MoveState::Fly ||
                            before == MoveState::FlySprint || before == MoveState::FlyAim;
    if (toFly) Controls::SetControlsSubPanel(ControlsType::Character, 1);
    if (state == MoveState::Default && fromOthers) Controls::SetControlsSubPanel(ControlsType::Character, 0);

    CameraManager* camera = CameraManager::Instance();
    CameraMode* mode = camera ? camera->GetCurrentCameraMode() : nullptr;
    if (mode) {
        switch (state) {
            case MoveState::Default: mode->SetCameraConfigMode("Default"); break;
            case MoveState::Aim:
            case MoveState::FlyAim:
                mode->SetCameraConfigMode(attackState.RangedAttackState != RangedAttackState::None ? "Aim"
                                                                                                   : "MeleeAim");
                break;
            case MoveState::Crouch: mode->SetCameraConfigMode("Crouch"); break;
            case MoveState::Sprint: mode->SetCameraConfigMode("Sprint"); break;
            case MoveState::Fly: mode->SetCameraConfigMode("SuperFly"); break;
            case MoveState::FlySprint: mode->SetCameraConfigMode("SuperFlySprint"); break;
        }
    }
    EffectManager* effects = EffectManager::Instance();
    if (!effects) return;
    if (state == MoveState::Sprint) {
        SprintShake& shake = effects->Create<SprintShake>();
        shake.Loop = true;
        shake.Play();
    } else if (before == MoveState::Sprint) {
        effects->Create<SprintShake>().Stop();
    }
}

void Player::OnFallImpact(const engine::Vec3& velocity) {
    if (IsInWater) return;
    // The motor's own record: going into the ragdoll clears it.
    const float impact = std::abs(velocity.y);
    const float mass = mainRigidbody ? mainRigidbody->Mass() : 1;
    const float damage = FallDamage(impact, mass);
    if (damage > 0) {
        const int before = deaths;
        // A blow's direction is the way his ragdoll is thrown. Down, the way he fell: his feet are stopped by the
        // ground and the rest of him comes on, so that his legs give under him as he lands. Given his up it threw him
        // a storey high, and given none it stood balanced on his stiff legs in the pose he came down in, arms out,
        // for half a second before it toppled.
        OnHit(DamageType::Collision, nullptr, damage, Position(), -Up(), 0);
        // A fatal landing has laid him in the ragdoll of the dead already (or he is revived since): one that gets up
        // must not follow.
        if (deaths == before && !IsDead() && !RDCollInvul()) {
            // A blow's start is a fifth of its damage, next to nothing for a landing just past the threshold (from
            // five or six metres): the body then stood on its legs in the pose it came down in and sank only half a
            // second later. Whatever knocks him down throws him down at a run's pace at least, and on the way he
            // was carried (a glide's), so that he goes as he lands, over his knees rather than kneeling up on them.
            const engine::Vec3 carried = engine::Flat(Owner().TransformDirection(velocity));
            if (engine::Object* ragdoll = ReplaceOnRagdoll(true)) {
                const float down = LandingStartSpeed(damage);
                for (engine::Rigidbody* part : ragdoll->FindAllInChildren<engine::Rigidbody>()) {
                    const engine::Vec3 v = part->Velocity();
                    part->SetVelocity({v.x + carried.x, std::min(v.y, -down), v.z + carried.z});
                }
            }
        }
    }
    // The camera dips on every hard landing, but not as the body settles when the scene begins.
    if (impact > FallVelocityTreshhold && World().Time().SinceSceneLoad() > kFallEffectDelay) {
        if (EffectManager* effects = EffectManager::Instance()) {
            Fall& fall = effects->Create<Fall>();
            fall.ImpactVelocity = impact;
            fall.Play();
        }
    }
}

void Player::OnFallImpactSuperhero(const engine::Vec3& velocity) {
    // A super landing never hurts, but it shakes the view as hard as it lands.
    if (IsInWater || World().Time().SinceSceneLoad() <= kSuperFallEffectDelay) return;
    const float impact = engine::Length(velocity * TriggerSpeedMults);
    if (impact < TriggerSpeed) return;
    if (EffectManager* effects = EffectManager::Instance()) {
        Fall& fall = effects->Create<Fall>();
        fall.ImpactVelocity = impact;
        fall.Play();
    }
    if (UseSuperLandingExplosion && LandingExplosionPrefab) LandingBurst();
}

void Player::LandingBurst() {
    const game::SurfaceSensor* sensor = SurfaceSensor();
    const float ground = sensor ? sensor->CurrGroundSurfaceHeight() : Position().y;
    const engine::Vec3 at{Position().x + LandingExplosionOffset.x, ground + LandingExplosionOffset.y,
                          Position().z + LandingExplosionOffset.z};
    engine::Object* copy = PoolManager::Instance().GetFromPool(*LandingExplosionPrefab, at);
    if (auto* explosion = copy ? copy->Get<Explosion>() : nullptr) explosion->Init(this, {&Owner()});
}

void Player::OnDie() {
    if (IsDead()) return;
    // The flag goes first so that hits landing during the death start no other; the death is reported once.
    SetDead(true);
    ++deaths;
    PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
    if (interactions && interactions->inVehicle) interactions->DieInCar();
    AfterDeath();
    // Told directly, not through the death event: every body swap initialises the body again, which drops that
    // event's listeners, and a swapped body's death would start no death sequence.
    if (PlayerDieManager* deaths = PlayerDieManager::Instance()) deaths->OnPlayerDie();
    if (auto* transformer = IsTransformer ? Get<Transformer>() : nullptr) transformer->DeInit();
}

void Player::OnDieSpecific() {
    engine::Object* ragdoll = CurrentRagdoll();
    if (auto* wakeUper = ragdoll ? ragdoll->FindInChildren<game::RagdollWakeUper>(true) : nullptr) {
        wakeUper->DeInitRagdoll(true, false, false);
    } else if (!ragdoll) {
        ReplaceOnRagdoll(false, IsSwiming);
    }
}

void Player::ReplaceOnRagdoll(bool canWakeUp, engine::Object*& initRagdoll, bool isDrowning) {
    if (EffectManager* effects = EffectManager::Instance()) {
        if (auto* shake = effects->Get<SprintShake>()) shake->Stop();
    }
    if (!animController || !animController->KeepFlyingAfterRagdoll) ResetMoveState();
    if (canWakeUp && IsFlying()) sprintHeldThroughFall = true;
    // The fall ends a vehicle's clip: the routine that ends it when played goes with the body put away, and he would
    // get up still held by it, neither the stick nor the fly key moving him (thrown out of a car at speed, he rose
    // only by his take-off's leap and hung there).
    if (animController) animController->ExitAnimEnd();
    Human::ReplaceOnRagdoll(canWakeUp, initRagdoll, isDrowning);
    engine::Object* hips = GetRagdollHips();
    CameraManager* camera = CameraManager::Instance();
    if (!hips || !camera) return;
    camera->SetCameraTarget(hips);
    if (!canWakeUp) {
        camera->SetMode(Type::Dead, false);
    } else if (CameraMode* mode = camera->GetCurrentCameraMode()) {
        mode->SetCameraTarget(hips);
        mode->SetCameraConfigMode("Ragdoll");
    }
}

bool Player::ConsidersContact(const engine::Contact& contact) const {
    static const int smallDynamic = engine::LayerNamed("SmallDynamic");
    static const int streetProp = engine::LayerNamed("StreetProp");
    static const int bigDynamic = engine::LayerNamed("BigDynamic");
    const int layer = contact.Other ? contact.Other->Owner().Layer : -1;
    if (layer == smallDynamic || layer == streetProp) return false;
    // A hero who lands like a superhero is knocked down by what is thrown at him, not by the ground he lands on.
    if (SuperLandingAbility::IsEnabled() && layer != bigDynamic) return false;
    // The ground that ends a fall is the landing's to charge, by the fall's speed: charged here too, a landing cost
    // twice, or only the contact's strength when the ground had stopped him before the motor saw it.
    if (LandsOn(contact)) return false;
    return !IsSwiming && Human::ConsidersContact(contact);
}

bool Player::LandsOn(const engine::Contact& contact) const {
    if (contact.Points.empty() || contact.Points.front().Normal.y < kGroundNormalUp) return false;
    // A super flight's touch-down is no landing.
    if (animController && animController->IsSuperFlying()) return false;
    const game::SurfaceSensor* sensor = SurfaceSensor();
    return sensor && contact.Other && sensor->SurfaceLayerMask.Has(contact.Other->Owner().Layer) &&
           contact.Other->Owner().Layer != engine::layers::kWater;
}

void Player::OnCollisionSpecific() {
    if (animController && !animController->NeedCollisionCheckInCurrentState()) return;
    Human::OnCollisionSpecific();
}

void Player::VelocityCheck() {
    if (animController && animController->NeedSpeedCheckInCurrentState()) Human::VelocityCheck();
}

}  // namespace game
