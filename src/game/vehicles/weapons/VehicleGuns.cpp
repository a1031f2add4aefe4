/*
 * Mounts pooled launchers on barrel ends, aims the barrels and fires them, for tanks, helicopters,
 * mechs, armed cars and traffic that hunts the player. A controller arms itself once, turns its
 * guns and fires during frames and steps, and gives the launchers back when the drive ends. They
 * share VehicleLauncher, which keeps cooldown, ammo and heat and sends a shot as a mounted gun's
 * round, a projectile, a blast or a plain ray. The player's controllers aim by the crosshair's
 * ray; the autopilot ones aim at the player's body and pull the trigger themselves.
 */
#include "game/vehicles/weapons/VehicleGuns.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/AudioClip.h"
#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/effects/ParticleSystem.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "game/camera/CameraManager.h"
#include "game/camera/MultiCamera.h"
#include "game/combat/DriverStatus.h"
#include "game/combat/HitEntity.h"
#include "game/combat/aiming/TargetManager.h"
#include "game/combat/explosions/Explosion.h"
#include "game/combat/projectiles/HomingProjectile.h"
#include "game/combat/projectiles/Projectile.h"
#include "game/combat/weapons/CarMeleeWeapon.h"
#include "game/foundation/Instances.h"
#include "game/foundation/audio/PointSoundManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/input/panels/ControlPanel.h"
#include "game/input/panels/Controls.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/traffic/Autopilot.h"
#include "game/traffic/DummyDriver.h"
#include "game/vehicles/DrivableHelicopter.h"
#include "game/vehicles/DrivableTank.h"
#include "game/vehicles/MechAnimationController.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/vehicles/controllers/MechController.h"
#include "game/vehicles/weapons/CarWeaponController.h"

namespace game {

REGISTER_TYPE(VehicleLauncher);
REGISTER_TYPE(TankGunController);
REGISTER_TYPE(HelicopterGunController);
REGISTER_TYPE(MechGunController);
REGISTER_TYPE(RangedCarWeapon);
REGISTER_TYPE(SlotsOnCar);
REGISTER_TYPE(CarTowerGunController);
REGISTER_TYPE(BaseAutoPilotGunController);
REGISTER_TYPE(AutoPilotGunController);

namespace {

/// A launcher from the pool on a barrel end, facing along it.
VehicleLauncher* TakeLauncher(const engine::TemplateRef& prefab, engine::Object& end, HitEntity* owner) {
    // An unset prefab or an exhausted pool gives null, and the callers go on without that gun.
    if (!prefab) return nullptr;
    engine::Object* copy = PoolManager::Instance().GetFromPool(*prefab);
    if (!copy) return nullptr;
    // Parented first: the zero position and rotation are local, so they put the copy on the barrel
    // end only once it hangs there.
    copy->SetParent(&end, false);
    copy->SetLocalPosition(engine::kZero);
    copy->SetLocalRotation(engine::kIdentity);
    auto* launcher = copy->Get<VehicleLauncher>();
    if (launcher) launcher->Arm(owner);
    return launcher;
}

// Returns a launcher's object to the pool and clears the caller's reference, so a second call does
// nothing. A copy the pool will not take is destroyed.
void GiveBack(engine::Ref<VehicleLauncher>& launcher) {
    if (!launcher) return;
    engine::Object* copy = &launcher->Owner();
    launcher = nullptr;
    if (!PoolManager::Instance().ReturnToPool(copy)) copy->Destroy();
}

/// Where the camera's crosshair points, `distance` metres out; the vehicle's own forward without a camera.
engine::Vec3 CameraAim(const engine::Object& fallback, float distance) {
    auto* camera = CameraManager::Instance();
    if (!camera || !camera->CameraStack) return fallback.Position() + fallback.Forward() * distance;
    const engine::Object& eye = camera->CameraStack->Owner();
    return eye.Position() + eye.Forward() * distance;
}

/// Turns a barrel towards a point and holds its pitch to the limits (up to `up` degrees, down to `down`).
void MoveBarrel(engine::Object& barrel, const engine::Vec3& target, float rate, float down, float up) {
    const engine::Vec3 to = target - barrel.Position();
    // Within a centimetre (0.01 squared is 1e-4) there is no usable direction to look in, and the
    // barrel stays as it is.
    if (engine::SqrLength(to) < 1e-4f) return;
    const engine::Quat look = engine::LookRotation(engine::Normalized(to));
    // The rate is a share of the turn still to go: a speed of 5 over a step of 0.02 s covers a
    // tenth of it, so the barrel slows as it nears the aim. Clamped to 1, a long step lands on the
    // aim and does not pass it.
    barrel.SetRotation(engine::Slerp(barrel.Rotation(), look, std::clamp(rate, 0.0f, 1.0f)));
    // DeltaAngle brings the angle into -180 to 180 before the limits apply: 350 becomes -10, ten
    // degrees up. Left at 350 it would be clamped to the lower stop.
    float pitch = engine::DeltaAngle(0, engine::EulerAngles(barrel.LocalRotation()).x);
    // Positive pitch looks down.
    pitch = std::clamp(pitch, -up, down);
    // Only the pitch survives; yaw and roll against the parent are zeroed, so the sideways aim is
    // left to whatever carries the barrel. With `up` 20 and `down` 5, a pitch of -35 is held at
    // -20.
    barrel.SetLocalRotation(engine::Euler(pitch, 0, 0));
}

// In metres: the car turrets turn towards a point this far down the camera's ray.
constexpr float kAimDistance = 50;
/// How far the heavy guns look along the crosshair for what they aim at.
constexpr float kCrosshairRange = 300;

/// The nearest hit along `ray` within `range` that is neither on `vehicle` nor the `driver`'s own, or the ray's end.
engine::Vec3 FirstHitPastVehicle(const engine::Ray& ray, float range, engine::LayerMask mask,
                                 const engine::Object& vehicle, const HitEntity* driver) {
    const engine::Vec3 direction = engine::Normalized(ray.Direction);
    // The ray's end stands as the answer until something nearer turns up, so open air still gives
    // a point to aim at.
    engine::Vec3 point = ray.Origin + direction * range;
    float nearest = range;
    for (const engine::RaycastHit& hit : engine::App().State<engine::Physics>().RaycastAll(
             {ray.Origin, direction}, range, {.Mask = mask, .Triggers = engine::QueryTriggers::Ignore})) {
        // Distances are compared here, so the result does not hang on the order of the hits.
        if (!hit.Collider || hit.Distance >= nearest) continue;
        const engine::Object& struck = hit.Collider->Owner();
        // A skipped hit leaves `nearest` alone: with the own hull at 2 metres and a wall at 9, the
        // wall is the answer.
        if (struck.IsChildOf(vehicle) || IsShootersOwn(driver, *hit.Collider)) continue;
        nearest = hit.Distance;
        point = hit.Point;
    }
    return point;
}

/// Where a shot from `launcher` at what the crosshair shows would land: the camera's ray through the crosshair's rest
/// point finds the aim point, and a ray from the muzzle to it what stands in the way within the launcher's range.
/// Both look past the launcher's own `vehicle` and the driver sitting in it, as its shots do.
engine::Vec3 CrosshairHit(const VehicleLauncher& launcher, const engine::Object& vehicle) {
    TargetManager* targets = TargetManager::Instance();
    const HitEntity* driver = launcher.WeaponOwner.Get();
    const engine::Vec3 muzzle = launcher.Position();
    // Without a target manager there is no sight ray, and the end of the muzzle's own line has to
    // do.
    if (!targets) return muzzle + launcher.Forward() * launcher.AttackDistance;
    const engine::Ray sight = targets->GetCameraScreenPointToRay();
    // The eye sits away from the muzzle, so the sight ray is lengthened by that gap: 6 metres
    // apart with an attack distance of 100, it looks 106 metres along.
    const float range = engine::Distance(sight.Origin, muzzle) + launcher.AttackDistance;
    const engine::Vec3 aim = FirstHitPastVehicle(sight, range, targets->ShootingLayerMask, vehicle, driver);
    const engine::Vec3 to = aim - muzzle;
    // An aim point on the muzzle itself leaves no direction for the second ray.
    if (engine::SqrLength(to) < 1e-4f) return aim;
    // The second ray stops at the aim point or at the launcher's range, whichever is nearer: aimed
    // 120 metres off with a range of 100, it ends at 100. Something between the muzzle and the aim
    // point takes the aim point's place.
    return FirstHitPastVehicle({muzzle, to}, std::min(engine::Length(to), launcher.AttackDistance),
                               targets->ShootingLayerMask, vehicle, driver);
}

/// What the crosshair shows from `vehicle`, within `range` of the eye: the first thing its ray meets past the vehicle
/// and its driver, or the ray's end. A gun aimed there hits what the player sees under the crosshair, near or far,
/// where a point at a fixed distance along the camera's look made the shot pass over or short of it.
engine::Vec3 CrosshairPoint(const engine::Object& vehicle, const HitEntity* driver, float range) {
    TargetManager* targets = TargetManager::Instance();
    if (!targets) return CameraAim(vehicle, range);
    return FirstHitPastVehicle(targets->GetCameraScreenPointToRay(), range, targets->ShootingLayerMask, vehicle,
                               driver);
}

/// A panel's reload ring: empty just after a shot, full once the gun may fire again.
void ShowReload(const engine::Ref<engine::Image>& indicator, const VehicleLauncher* launcher) {
    if (indicator && launcher) indicator->FillAmount = launcher->RechargeStatus();
}

// Hands over the reload image of the one panel of this type. It is empty while no such panel is
// registered, so the callers ask again on a later frame.
template <class Panel>
engine::Ref<engine::Image> PanelIndicator() {
    Panel* panel = Instances::Find<Panel>();
    return panel ? panel->ReloadIndicator : engine::Ref<engine::Image>{};
}

}  // namespace

// True when the target is both near enough and close enough to the forward line; both limits are
// strict. The range is compared in squares: at 40 metres with a range of 50, 1600 is less than
// 2500.
bool InFiringCone(const engine::Vec3& muzzle, const engine::Vec3& forward, const engine::Vec3& target, float maxAngle,
                  float range) {
    const engine::Vec3 to = target - muzzle;
    return engine::SqrLength(to) < range * range && engine::Angle(forward, to) < maxAngle;
}

void VehicleLauncher::Describe(engine::Fields<VehicleLauncher>& fields) {
    fields.Add("Damage", &VehicleLauncher::Damage);
    fields.Add("AttackDelay", &VehicleLauncher::AttackDelay);
    fields.Add("AttackDistance", &VehicleLauncher::AttackDistance);
    fields.Add("Scatter", &VehicleLauncher::Scatter);
    fields.Add("ShootingLayerMask", &VehicleLauncher::ShootingLayerMask);
    fields.Add("MuzzleFlash", &VehicleLauncher::MuzzleFlash);
    fields.Add("ImpactEffect", &VehicleLauncher::ImpactEffect);
    fields.Add("SoundAttack", &VehicleLauncher::SoundAttack);
    fields.Add("Projectile", &VehicleLauncher::Projectile);
    fields.Add("Blast", &VehicleLauncher::Blast);
    fields.Add("AmmoCount", &VehicleLauncher::AmmoCount);
    fields.Add("HeatUsingRate", &VehicleLauncher::HeatUsingRate);
    fields.Add("HeatDeltaByShooting", &VehicleLauncher::HeatDeltaByShooting);
    fields.Add("HeatDecreaseBySecond", &VehicleLauncher::HeatDecreaseBySecond);
    fields.Add("RechargeSound", &VehicleLauncher::RechargeSound);
    fields.Add("ProjectileSpeed", &VehicleLauncher::ProjectileSpeed);
}

// Starts the launcher afresh, with full ammo and no heat. The last shot is set far in the past, so
// even with the clock at zero a delay of up to 1000 s has already run out.
void VehicleLauncher::Init() {
    lastShot = -1000;
    shots = 0;
    ammo = AmmoCount;
    heat = {};
}

// Ties the launcher to whoever fires it and picks up a mounted gun on the same object, if there is
// one. From then on Attack, Heats, HeatShare and Overheated ask that gun; without one the
// launcher's own values serve.
void VehicleLauncher::Arm(HitEntity* owner) {
    WeaponOwner = owner;
    gun = Get<CarMachinegunProjectile>();
    CarMachinegunProjectile* mounted = gun.Get();
    if (!mounted) return;
    // The gun is the driver's, not the vehicle's it hangs from; its rounds start at the vehicle's speed.
    mounted->SetWeaponOwner(owner);
    mounted->BaseRigidbody = Owner().Root().Get<engine::Rigidbody>();
    mounted->Init();
}

void VehicleLauncher::OnStep() {
    heat.Cool(HeatUsingRate, HeatDecreaseBySecond, World().Time().Delta());
}

// Shuts the mounted gun down while its reference still stands, then lets go of gun and owner.
// Without an owner, FriendInLine finds no friends.
void VehicleLauncher::DeInit() {
    if (CarMachinegunProjectile* mounted = gun.Get()) mounted->DeInit();
    gun = nullptr;
    WeaponOwner = nullptr;
}

bool VehicleLauncher::Heats() const {
    if (const CarMachinegunProjectile* mounted = gun.Get()) return mounted->HeatUsingRate > 0;
    return HeatUsingRate > 0;
}

// The share of the heat limit used up, for the panel's bar: 30 against a limit of 40 gives 0.75.
// Where the limit is zero or less nothing heats, and 0 is returned without dividing.
float VehicleLauncher::HeatShare() const {
    if (const CarMachinegunProjectile* mounted = gun.Get()) {
        return mounted->HeatUsingRate > 0 ? std::clamp(mounted->HeatRate() / mounted->HeatUsingRate, 0.0f, 1.0f) : 0;
    }
    return HeatUsingRate > 0 ? std::clamp(heat.Current / HeatUsingRate, 0.0f, 1.0f) : 0;
}

bool VehicleLauncher::Overheated() const {
    if (const CarMachinegunProjectile* mounted = gun.Get()) return mounted->IsOverheat();
    return heat.Overheated;
}

bool VehicleLauncher::IsOnCooldown() const {
    // Strictly less, so a shot at 10.0 s with a delay of 0.5 blocks the next one up to, but not
    // at, 10.5 s.
    return World().Time().Now() - lastShot < AttackDelay;
}

float VehicleLauncher::RechargeStatus() const {
    // Without a delay the gun counts as ready at once, and the division below has no zero to meet.
    if (AttackDelay <= 0) return 1;
    // Runs from 0 at the shot to 1 when ready: 0.6 s into a delay of 2 s gives 0.3. The clamp
    // holds it at 1 however long ago the last shot was.
    return std::clamp(static_cast<float>((World().Time().Now() - lastShot) / AttackDelay), 0.0f, 1.0f);
}

// Looks along the line of fire for the first thing that is neither the vehicle nor the shooter's
// own, and lets that alone decide. A living friend there means yes; a wall in front of him means
// no, and so does a dead body. Without an owner, a factions manager or a direction the answer is
// no as well.
bool VehicleLauncher::FriendInLine(const engine::Vec3& direction) const {
    FactionsManager* factions = FactionsManager::Find();
    if (!WeaponOwner || !factions || engine::SqrLength(direction) < 1e-6f) return false;
    // Nearest first, as the physics gives them: the first that is not the vehicle itself is in the line.
    const auto hits =
        engine::App().State<engine::Physics>().RaycastAll({Position(), engine::Normalized(direction)}, AttackDistance,
                                                          {ShootingLayerMask.Mask, engine::QueryTriggers::Ignore});
    const engine::Object* own = &Owner().Root();
    for (const engine::RaycastHit& hit : hits) {
        if (&hit.Collider->Owner().Root() == own || IsShootersOwn(WeaponOwner.Get(), *hit.Collider)) continue;
        const HitEntity* entity = hit.Collider->FindInParents<HitEntity>();
        return entity && !entity->IsDead() &&
               factions->GetRelations(WeaponOwner->Faction, entity->Faction) == Relations::Friendly;
    }
    return false;
}

// Whether the muzzle has a line to the point. The first hit off its own vehicle decides: something
// with a physics body counts as seen, so another car in between does not hide the target, while
// something without a body, such as a plain wall, does. A line that meets nothing is open.
bool VehicleLauncher::SeesPoint(const engine::Vec3& target) const {
    const engine::Vec3 to = target - Position();
    const float distance = engine::Length(to);
    // Closer than a millimetre it counts as seen, which also keeps the division below away from
    // zero.
    if (distance < 1e-3f) return true;
    // Nearest first, as the physics gives them: the first that is not the vehicle itself decides.
    const auto hits = engine::App().State<engine::Physics>().RaycastAll(
        {Position(), to / distance}, distance, {ShootingLayerMask.Mask, engine::QueryTriggers::Ignore});
    const engine::Object* own = &Owner().Root();
    for (const engine::RaycastHit& hit : hits) {
        if (&hit.Collider->Owner().Root() == own) continue;
        return hit.Body != nullptr;
    }
    return true;
}

// Decides whether a shot may go and books it, but sends nothing. Attack and HomingAttack call it
// first and launch only when it returns true.
bool VehicleLauncher::Fire(const engine::Vec3& direction) {
    // Zero rounds means empty, while a negative count never runs out: Fired takes a round only
    // from a count above zero.
    if (IsOnCooldown() || ammo == 0 || engine::SqrLength(direction) < 1e-6f) return false;
    if (HeatUsingRate > 0 && !heat.MayFire(HeatUsingRate)) return false;
    // A gun holds its fire rather than hit a friend, as every gun of the game does.
    if (FriendInLine(direction)) return false;
    // Nothing is spent until the checks are passed, so a refused shot starts no cooldown and costs
    // no round.
    heat.Fired(HeatUsingRate, HeatDeltaByShooting);
    Fired(direction);
    return true;
}

// Books a shot: cooldown, count, one round less, flash and sounds. Fire calls it before the
// projectile is taken from the pool; FireGun calls it only once the mounted gun has fired.
void VehicleLauncher::Fired(const engine::Vec3& direction) {
    lastShot = World().Time().Now();
    ++shots;
    if (ammo > 0) --ammo;
    auto& pool = PoolManager::Instance();
    if (MuzzleFlash) {
        const engine::Quat facing = engine::LookRotation(engine::Normalized(direction));
        if (engine::Object* flash = pool.GetFromPool(*MuzzleFlash, Position(), facing)) {
            pool.ReturnToPoolWithDelay(flash, 1);
        }
    }
    if (auto* sounds = World().FindOfType<PointSoundManager>()) {
        if (SoundAttack) sounds->PlaySoundAtPoint(Position(), SoundAttack, 1);
        // The round was taken above, so zero here means the last one has gone and there is nothing
        // left to load.
        if (RechargeSound && ammo != 0) sounds->PlaySoundAtPoint(Position(), RechargeSound, 1);
    }
}

// Fires through the mounted gun, which has its own heat and reload. The launcher's cooldown and
// the friend check come first, and the shot is booked here instead of in Fire because the gun may
// still refuse it.
bool VehicleLauncher::FireGun(CarMachinegunProjectile& mounted, const engine::Vec3& direction) {
    if (IsOnCooldown() || engine::SqrLength(direction) < 1e-6f || FriendInLine(direction)) return false;
    const engine::Vec3 aim = Scattered(engine::Normalized(direction));
    // Its rounds leave from past the hull, as the mount's own projectiles do, or the first would strike the car.
    if (mounted.Muzzle) mounted.Muzzle->SetPosition(ClearOfOwnVehicle(aim));
    // Read before the attack: a changed time afterwards is the sign that a round has left.
    const float before = mounted.LastAttackTime();
    mounted.Attack(WeaponOwner.Get(), aim);
    // The gun holds its fire while hot or reloading: then nothing flies, flashes or counts.
    if (mounted.LastAttackTime() == before) return false;
    Fired(aim);
    return true;
}

engine::Vec3 VehicleLauncher::Scattered(const engine::Vec3& direction) const {
    if (Scatter <= 0) return direction;
    auto& random = engine::App().Random();
    // Pitch and yaw each get their own random turn; a Scatter of 2 keeps both between -2 and 2
    // degrees.
    return engine::Euler(random.Range(-Scatter, Scatter), random.Range(-Scatter, Scatter), 0) * direction;
}

bool VehicleLauncher::IsHoming() const {
    // Looks at the prefab, so asking takes no copy from the pool.
    return Projectile && Projectile->Get<HomingProjectile>() != nullptr;
}

// Spends a shot and sends a missile after the target, or to the point when there is none. True
// means the shot was spent, even if no missile came of it.
bool VehicleLauncher::HomingAttack(HitEntity* target, const engine::Vec3& point) {
    if (!Fire(point - Position())) return false;
    auto& pool = PoolManager::Instance();
    // The missile starts along the barrel, whatever the direction of the target; that direction
    // served only the friend check and the flash in Fire.
    engine::Object* copy =
        Projectile ? pool.GetFromPool(*Projectile, ClearOfOwnVehicle(Forward()), Rotation()) : nullptr;
    auto* missile = copy ? copy->Get<HomingProjectile>() : nullptr;
    if (!missile) {
        // A copy that is no homing missile cannot be given a target and goes back unused.
        if (copy) pool.ReturnToPool(copy);
        return true;
    }
    // Nothing chases its own vehicle: a missile locked on it goes for the point instead.
    const bool own = target && &target->Owner().Root() == &Owner().Root();
    if (target && !own) {
        missile->Init(*target, WeaponOwner.Get(), -1, -1, DamageType::Explosion, 0);
    } else {
        missile->Init(point, WeaponOwner.Get(), -1, -1, DamageType::Explosion, 0);
    }
    return true;
}

// Gives the place a round starts from: the muzzle, or a point just ahead of the own hull where the
// hull lies in front of the muzzle. The direction must have length 1, since the distances along it
// are taken as metres.
engine::Vec3 VehicleLauncher::ClearOfOwnVehicle(const engine::Vec3& direction) const {
    // A muzzle tucked into the hull would burst the shell on its own vehicle: it leaves from just past the hull's
    // outer face instead. Casts skip the collider they start in, so the hull is looked for from outside, inwards.
    constexpr float kReach = 8;
    constexpr float kClearance = 0.3f;
    const engine::Object* own = &Owner().Root();
    const engine::Vec3 outside = Position() + direction * kReach;
    float nearest = kReach;
    // Nearest first, as the physics gives them: the first of its own is the hull's outer face.
    for (const engine::RaycastHit& hit : engine::App().State<engine::Physics>().RaycastAll(
             {outside, -direction}, kReach, {engine::kAllLayers, engine::QueryTriggers::Ignore})) {
        // Other things on the way in are passed over, so a wall close ahead is not taken for the
        // hull.
        if (&hit.Collider->Owner().Root() == own) {
            nearest = hit.Distance;
            break;
        }
    }
    // Nothing of the own vehicle lies ahead within reach, so the muzzle itself will do.
    if (nearest >= kReach) return Position();
    // With the hull's face 1.5 metres ahead of the muzzle, the inward ray meets it at 6.5; less
    // the clearance that is 6.2, so the round starts 8 - 6.2 = 1.8 metres ahead. The max keeps the
    // start from going beyond the reach when the face is met within the first 0.3 metres.
    return outside - direction * std::max(0.0f, nearest - kClearance);
}

// Sends one projectile off. It expects Projectile to be set and a direction of length 1; Attack
// sees to both.
void VehicleLauncher::Launch(const engine::Vec3& direction) {
    auto& pool = PoolManager::Instance();
    engine::Object* copy = pool.GetFromPool(*Projectile, ClearOfOwnVehicle(direction), engine::LookRotation(direction));
    auto* projectile = copy ? copy->Get<game::Projectile>() : nullptr;
    // An exhausted pool gives nothing: the shot is spent and nothing flies.
    if (!projectile) return;
    const engine::Rigidbody* vehicle = Owner().Root().Get<engine::Rigidbody>();
    const engine::Vec3 base = vehicle ? vehicle->Velocity() : engine::kZero;
    if (auto* body = copy->Get<engine::Rigidbody>()) {
        // The vehicle's own velocity is added: at 20 metres a second forward and a ProjectileSpeed
        // of 100, a shell fired ahead leaves at 120. VelocityChange disregards mass, so heavy and
        // light shells start equally fast.
        body->AddForce(base + direction * ProjectileSpeed, engine::ForceMode::VelocityChange);
    }
    // With its own blast, hit and kind of harm: started with its owner alone a shell bursts for nothing, and a
    // turret put shell after shell at a hero's feet without hurting him.
    projectile->Init(WeaponOwner.Get(), -1, -1, projectile->HitDamageType, projectile->DefenceIgnorance);
}

// Fires once, by the first means there is: the mounted gun, then a projectile, then a ray that
// strikes at once and bursts if Blast is set. True means the shot was spent, not that it hit
// anything.
bool VehicleLauncher::Attack(const engine::Vec3& direction) {
    if (CarMachinegunProjectile* mounted = gun.Get()) return FireGun(*mounted, direction);
    if (!Fire(direction)) return false;
    // Scattered after Fire, so the friend check and the flash go by the intended line and the
    // round by the scattered one.
    const engine::Vec3 aim = Scattered(engine::Normalized(direction));
    if (Projectile) {
        Launch(aim);
        return true;
    }
    auto& pool = PoolManager::Instance();
    const engine::Object* own = &Owner().Root();
    // Nearest first, as the physics gives them.
    const auto hits = engine::App().State<engine::Physics>().RaycastAll(
        {Position(), aim}, AttackDistance, {ShootingLayerMask.Mask, engine::QueryTriggers::Ignore});
    for (const engine::RaycastHit& hit : hits) {
        if (&hit.Collider->Owner().Root() == own || IsShootersOwn(WeaponOwner.Get(), *hit.Collider)) continue;
        // With a blast set, the explosion takes the place of the direct hit; a victim is not given
        // both.
        if (Blast) {
            Burst(hit.Point);
        } else if (auto* victim = hit.Collider->FindInParents<HitEntity>()) {
            victim->OnHit(DamageType::Bullet, WeaponOwner.Get(), Damage, hit.Point, aim, 0);
        }
        if (ImpactEffect) {
            if (engine::Object* effect = pool.GetFromPool(*ImpactEffect, hit.Point, engine::LookRotation(hit.Normal))) {
                pool.ReturnToPoolWithDelay(effect, 2);
            }
        }
        // The first thing struck ends the shot, so a ray harms at most one victim directly and
        // does not go on through a wall.
        return true;
    }
    // The ray met nothing: the blast goes off in the open, at the end of the range.
    if (Blast) Burst(Position() + aim * AttackDistance);
    return true;
}

void VehicleLauncher::Burst(const engine::Vec3& point) {
    // The game's one blast, with its effect, its fall-off and the walls that shield from it; its own vehicle is
    // spared.
    auto& pool = PoolManager::Instance();
    engine::Object* copy = pool.GetFromPool(*Blast, point, engine::kIdentity);
    if (auto* explosion = copy ? copy->Get<Explosion>() : nullptr) {
        explosion->Init(WeaponOwner.Get(), {&Owner().Root()});
    } else if (copy) {
        // Without an Explosion on it the copy is of no use here and goes straight back.
        pool.ReturnToPool(copy);
    }
}

void TankGunController::Describe(engine::Fields<TankGunController>& fields) {
    fields.Add("LauncherPrefab", &TankGunController::LauncherPrefab);
    fields.Add("FirekickForce", &TankGunController::FirekickForce);
    fields.Add("MainGunSlerpSpeed", &TankGunController::MainGunSlerpSpeed);
    fields.Add("MinElevationLimit", &TankGunController::MinElevationLimit);
    fields.Add("MaxElevationLimit", &TankGunController::MaxElevationLimit);
    fields.Add("TurretSpeed", &TankGunController::TurretSpeed);
    fields.Add("MaximumRotaitonLimit", &TankGunController::MaximumRotaitonLimit);
    fields.Add("UseLimitsForRotation", &TankGunController::UseLimitsForRotation);
}

// Takes the turret and barrel from the tank and mounts the cannon. Each may be absent: OnStep then
// leaves that part alone, and without a cannon OnFrame does not fire.
void TankGunController::Init(DrivableTank& driven, HitEntity* driver) {
    tank = &driven;
    tower = driven.Tower;
    mainGun = driven.MainGun;
    if (driven.MainGunOut) cannon = TakeLauncher(LauncherPrefab, *driven.MainGunOut, driver);
}

void TankGunController::DeInit() {
    if (mainGun) {
        const engine::Vec3 angles = engine::EulerAngles(mainGun->Rotation());
        // Parks the gun at its highest elevation and keeps its yaw and roll. Up is negative, so a
        // limit of 20 becomes a pitch of -20.
        mainGun->SetRotation(engine::Euler(-MaxElevationLimit, angles.y, angles.z));
    }
    GiveBack(cannon);
    tank = nullptr;
}

void TankGunController::OnFrame() {
    // A stopped engine silences the cannon, as it holds the turret still in OnStep.
    if (!tank || !cannon || !tank->Controller() || !tank->Controller()->EngineEnabled()) return;
    // Asked again each frame until the panel is found, then kept.
    if (!shootIndicator) shootIndicator = PanelIndicator<TankControlPanel>();
    ShowReload(shootIndicator, cannon.Get());
    const bool fire = tank->Controller()->ReadInputs().Fire;
    // The shot goes along the barrel, not at the aim point, so a turret still on its way round
    // fires where it points. The kick follows only a shot that went off.
    if (fire && cannon->Attack(cannon->Forward()) && tower) {
        // The shot kicks the turret back; a turret fixed on the hull, without a body of its own, rocks the hull
        // it sits on, from its ring.
        engine::Rigidbody* body = tower->Get<engine::Rigidbody>();
        if (!body) body = tank->MainRigidbody();
        if (body) {
            body->AddForceAtPosition(-tower->Forward() * FirekickForce, tower->Position(),
                                     engine::ForceMode::VelocityChange);
        }
    }
}

void TankGunController::OnStep() {
    if (!tank || !tower || !tank->Controller() || !tank->Controller()->EngineEnabled()) return;
    const float dt = World().Time().Delta();
    const engine::Vec3 aim =
        CrosshairPoint(tank->Owner(), cannon ? cannon->WeaponOwner.Get() : nullptr, kCrosshairRange);
    // Brings the aim into the space the turret turns in, so the yaw holds good whichever way the
    // hull faces or leans.
    const engine::Vec3 flat = tower->Parent() ? engine::Inverse(tower->Parent()->Rotation()) * (aim - tower->Position())
                                              : aim - tower->Position();
    // An aim straight above or below has no yaw to turn to, and the turret stays put.
    if (engine::SqrLength(engine::Flat(flat)) > 1e-4f) {
        // Yaw is counted from forward towards x: a flat aim of x 1, z 1 gives 45 degrees, and x
        // -1, z 0 gives -90.
        const float yaw = std::atan2(flat.x, flat.z) * engine::kRadToDeg;
        const float current = engine::EulerAngles(tower->LocalRotation()).y;
        // Goes the short way round by at most one step's worth: 40 degrees a second over 0.02 s is
        // 0.8 degrees.
        float turned = engine::MoveTowardsAngle(current, yaw, TurretSpeed * dt);
        if (UseLimitsForRotation) {
            // Held by its hinge, it goes the long way round rather than through the stop behind it, and waits at
            // the stop for an aim behind the tank.
            const float limit = MaximumRotaitonLimit;
            // MoveTowards counts along a plain line and does not wrap. With a limit of 120, a
            // turret at 110 and an aim at -170, the goal becomes -120 and the turret swings back
            // through 0 to reach it.
            turned =
                engine::MoveTowards(engine::DeltaAngle(0, current), std::clamp(yaw, -limit, limit), TurretSpeed * dt);
        }
        tower->SetLocalRotation(engine::Euler(0, turned, 0));
    }
    // MoveBarrel takes the downward limit before the upward one, so the smaller-sounding
    // MinElevationLimit is how far the gun may dip.
    if (mainGun) MoveBarrel(*mainGun, aim, dt * MainGunSlerpSpeed, MinElevationLimit, MaxElevationLimit);
}

void HelicopterGunController::Describe(engine::Fields<HelicopterGunController>& fields) {
    fields.Add("MinigunPrefab", &HelicopterGunController::MinigunPrefab);
    fields.Add("LauncherPrefab", &HelicopterGunController::LauncherPrefab);
}

// Mounts the minigun and a single rocket launcher. That one launcher serves all the rocket points:
// it starts on the first, and OnStep moves it along.
void HelicopterGunController::Init(DrivableHelicopter& driven, HitEntity* driver) {
    helicopter = &driven;
    currentLauncherPointIndex = 0;
    if (driven.MinigunPoint) minigun = TakeLauncher(MinigunPrefab, *driven.MinigunPoint, driver);
    if (!driven.RocketsPoints.empty() && driven.RocketsPoints.front()) {
        launcher = TakeLauncher(LauncherPrefab, *driven.RocketsPoints.front(), driver);
    }
}

void HelicopterGunController::DeInit() {
    GiveBack(minigun);
    GiveBack(launcher);
    helicopter = nullptr;
}

// The direction from a muzzle to what the crosshair shows, held out of the half space behind the
// helicopter. It needs `helicopter` set, and its length is not 1; the launcher normalises it.
engine::Vec3 HelicopterGunController::AimDirection(const engine::Vec3& from) const {
    const engine::Vec3 aim =
        CrosshairPoint(helicopter->Owner(), minigun ? minigun->WeaponOwner.Get() : nullptr, kCrosshairRange) - from;
    // Never backwards: the forward part of the shot is kept at zero or more.
    engine::Vec3 local = engine::Inverse(helicopter->Rotation()) * aim;
    // In the helicopter's space an aim of (3, -1, -20) becomes (3, -1, 0): the shot goes sideways,
    // not back.
    local.z = std::max(local.z, 0.0f);
    // An aim straight behind leaves nothing after that cut, so the nose's direction stands in.
    if (engine::SqrLength(local) < 1e-6f) local = engine::kForward;
    return helicopter->Rotation() * local;
}

void HelicopterGunController::OnStep() {
    // On the ground neither gun fires, and the reload ring is not refreshed.
    if (!helicopter || helicopter->IsGrounded()) return;
    VehicleController* controller = helicopter->Controller();
    if (!controller || !controller->IsInitialized()) return;
    if (!shootIndicator) shootIndicator = PanelIndicator<HelicopterControlPanel>();
    ShowReload(shootIndicator, launcher.Get());
    const VehicleInputs inputs = controller->ReadInputs();
    const bool fire2 = inputs.Fire2;
    if (inputs.Fire && minigun) minigun->Attack(AimDirection(minigun->Position()));
    // The cooldown is checked before the launcher is moved, so while it reloads it stays on the
    // point it last fired from.
    if (fire2 && launcher && !launcher->IsOnCooldown()) {
        const auto& points = helicopter->RocketsPoints;
        engine::Object* point = points.empty() ? nullptr : points[static_cast<size_t>(currentLauncherPointIndex)].Get();
        if (point) {
            // Moved before its position is read for the aim, so the rocket is aimed from the point
            // it leaves.
            launcher->Owner().SetParent(point, false);
            launcher->Owner().SetLocalPosition(engine::kZero);
        }
        // The turn passes on only after a shot that went: four points go 0, 1, 2, 3 and then 0
        // again, and a refused shot leaves the same point next in line.
        if (launcher->Attack(AimDirection(launcher->Position())) && !points.empty()) {
            // Rockets leave from each point in turn.
            currentLauncherPointIndex = (currentLauncherPointIndex + 1) % static_cast<int>(points.size());
        }
    }
}

void MechGunController::Describe(engine::Fields<MechGunController>& fields) {
    fields.Add("RangedWeaponPrefab", &MechGunController::RangedWeaponPrefab);
    fields.Add("LauncherPrefab", &MechGunController::LauncherPrefab);
    fields.Add("LimitedShotDirections", &MechGunController::LimitedShotDirections);
    fields.Add("PermittedAngleForShooting", &MechGunController::PermittedAngleForShooting);
    fields.Add("UpperTurnLimit", &MechGunController::UpperTurnLimit);
    fields.Add("UpperTurnSpeed", &MechGunController::UpperTurnSpeed);
}

void MechGunController::Init(DrivableMech& driven, HitEntity* driver) {
    mech = &driven;
    // The spider's upper body is its own to turn; the bigfoot's clips pose its own.
    const auto* legs = driven.Owner().FindInChildren<MechAnimationController>(true);
    // DeInit and DirectionPermittedForShooting go by this same flag, so they agree with OnFrame on
    // whether the upper body turns by itself.
    turnsUpper = driven.rotatedPart && legs && legs->isSpider;
    guns.clear();
    for (engine::Object* point : {driven.LasergunPoint1.Get(), driven.LasergunPoint2.Get()}) {
        if (!point) continue;
        // A point without a launcher is left out of the list, so the guns held here are all real
        // ones when armed.
        if (VehicleLauncher* gun = TakeLauncher(RangedWeaponPrefab, *point, driver)) guns.emplace_back(gun);
    }
    if (driven.LauncherPoint1) launcher = TakeLauncher(LauncherPrefab, *driven.LauncherPoint1, driver);
}

void MechGunController::DeInit() {
    // Parked, it sits facing ahead.
    if (engine::Object* upper = turnsUpper && mech ? mech->rotatedPart.Get() : nullptr)
        upper->SetLocalRotation(engine::kIdentity);
    // The flag, and the mech further down, are cleared only after the upper body was set straight,
    // because that step reads both.
    turnsUpper = false;
    for (auto& gun : guns) GiveBack(gun);
    guns.clear();
    GiveBack(launcher);
    mech = nullptr;
}

// Whether an arm gun may fire in this direction: the aim has to lie on the front side and within
// the permitted angle to either side. Without the limit, or without a mech, every direction
// passes.
bool MechGunController::DirectionPermittedForShooting(const engine::Vec3& direction) const {
    if (!LimitedShotDirections || !mech) return true;
    const engine::Vec3 n = engine::Normalized(direction);
    // The guns point where the turning upper body faces, else where the mech does.
    const engine::Object* upper = turnsUpper ? mech->rotatedPart.Get() : nullptr;
    const engine::Vec3 f = upper ? upper->Forward() : mech->Forward();
    // The arm guns face the mech's -z.
    if (engine::Dot(f, n) > -0.2f) return false;
    // For level vectors the y of the cross product is the sine of the sideways angle: 0.5 means 30
    // degrees. A sine is the same for 30 and 150 degrees, which is why the dot test has to come
    // first. The clamp keeps a rounding error past 1 from turning into NaN.
    const float angle = std::asin(std::clamp(engine::Cross(n, f).y, -1.0f, 1.0f)) * engine::kRadToDeg;
    return std::abs(angle) <= PermittedAngleForShooting;
}

void MechGunController::TurnUpper(const engine::Vec3& aim, float dt) {
    engine::Object* upper = mech ? mech->rotatedPart.Get() : nullptr;
    if (!upper || !upper->Parent()) return;
    // Its front is its -z: the yaw that brings -z round to the aim, in the body it turns on.
    const engine::Vec3 local = engine::Inverse(upper->Parent()->Rotation()) * (aim - upper->Position());
    if (engine::SqrLength(engine::Flat(local)) < 1e-4f) return;
    // Both parts are negated because the front is -z: an aim at local (0, 0, -10) wants yaw 0, and
    // one at (-10, 0, 0) wants 90. The clamp then holds it to UpperTurnLimit on either side.
    const float wanted =
        std::clamp(std::atan2(-local.x, -local.z) * engine::kRadToDeg, -UpperTurnLimit, UpperTurnLimit);
    const float current = engine::DeltaAngle(0, engine::EulerAngles(upper->LocalRotation()).y);
    upper->SetLocalRotation(engine::Euler(0, engine::MoveTowardsAngle(current, wanted, UpperTurnSpeed * dt), 0));
}

void MechGunController::OnFrame() {
    if (!mech) return;
    VehicleController* controller = mech->Controller();
    if (!controller || !controller->IsInitialized()) return;
    // Without a camera there is no crosshair to turn to.
    const auto* camera = CameraManager::Instance();
    // Turned before the guns are tried, so their angle test sees this frame's facing.
    if (turnsUpper && camera && camera->CameraStack) {
        TurnUpper(
            CrosshairPoint(mech->Owner(), guns.empty() ? nullptr : guns.front()->WeaponOwner.Get(), kCrosshairRange),
            World().Time().Delta());
    }
    auto* walk = dynamic_cast<MechController*>(controller);
    // Firing waits until the mech stands, but the upper body above has already turned and so
    // follows the crosshair on the move.
    if (walk && !walk->Standing()) return;
    if (!RechargeIndicator) RechargeIndicator = PanelIndicator<MechControlPanel>();
    ShowReload(RechargeIndicator, launcher.Get());
    const VehicleInputs inputs = controller->ReadInputs();
    const bool fire2 = inputs.Fire2;
    const engine::Vec3 aim =
        CrosshairPoint(mech->Owner(), guns.empty() ? nullptr : guns.front()->WeaponOwner.Get(), kCrosshairRange);
    if (inputs.Fire) {
        for (auto& gun : guns) {
            // Each arm aims from its own muzzle, so the lines meet at the crosshair's point. Each
            // is tested by itself too: near the limit one arm may fire while the other holds.
            const engine::Vec3 direction = aim - gun->Position();
            if (DirectionPermittedForShooting(direction)) gun->Attack(direction);
        }
    }
    if (!fire2 || !launcher) return;
    // The launcher is not held to the arm guns' angle limit, whichever kind of projectile it
    // carries.
    if (!launcher->IsHoming()) {
        launcher->Attack(aim - launcher->Position());
        return;
    }
    // The missile locks on whoever is under the crosshair, else on the point it shows.
    HitEntity* target = nullptr;
    engine::Vec3 point = aim;
    if (TargetManager* targets = TargetManager::Instance()) {
        engine::Vec3 direction;
        const CastResult& cast = targets->ShootFromCamera(launcher->WeaponOwner.Get(), engine::kZero, direction,
                                                          launcher->AttackDistance, nullptr, false);
        // The cast's answer replaces both values, and its target may be null. Without a target
        // manager the missile goes for the crosshair's point found above.
        target = cast.HitEntity.Get();
        point = cast.HitPosition;
    }
    launcher->HomingAttack(target, point);
}

void CarSlot::Describe(engine::Fields<CarSlot>& fields) {
    fields.Add("partType", &CarSlot::partType);
    fields.Add("detailType", &CarSlot::detailType);
    fields.Add("slotPoints", &CarSlot::slotPoints);
}

void RangedCarWeapon::Describe(engine::Fields<RangedCarWeapon>& fields) {
    fields.Add("Place", &RangedCarWeapon::Place);
    fields.Add("CarPartComponent", &RangedCarWeapon::CarPartComponent);
    fields.Add("DieParticleSystem", &RangedCarWeapon::DieParticleSystem);
    fields.Add("towerIsRotated", &RangedCarWeapon::towerIsRotated);
    fields.Add("Tower", &RangedCarWeapon::Tower);
    fields.Add("MainGun", &RangedCarWeapon::MainGun);
    fields.Add("MainGunOut", &RangedCarWeapon::MainGunOut);
    fields.Add("LauncherPrefab", &RangedCarWeapon::LauncherPrefab);
    fields.Add("MainGunSlerpSpeed", &RangedCarWeapon::MainGunSlerpSpeed);
    fields.Add("MinElevationLimit", &RangedCarWeapon::MinElevationLimit);
    fields.Add("MaxElevationLimit", &RangedCarWeapon::MaxElevationLimit);
    fields.Add("MinRotateAngle", &RangedCarWeapon::MinRotateAngle);
    fields.Add("MaxRotateAngle", &RangedCarWeapon::MaxRotateAngle);
}

// The part's own place comes first; the weapon's Place counts only where it has no part.
CarPlaceType RangedCarWeapon::PlaceType() const {
    return CarPartComponent ? CarPartComponent->CarDetailType : Place;
}

// Whether the gun still works. Once it is found broken that is remembered, so healing the part
// does not revive the gun; OnEnable does. A weapon with no part, or an immortal one, works until
// Deactivate is called.
bool RangedCarWeapon::CanUse() {
    if (!canUse) return false;
    CarPart* part = CarPartComponent.Get();
    if (!part || part->Immortal) return true;
    if (part->Health.Current <= 0 || part->IsDead()) canUse = false;
    return canUse;
}

// Runs when the part's DiedEvent is raised. The flag lets the first call through and stops the
// rest, so the effect is not started twice.
void RangedCarWeapon::Deactivate() {
    if (!canUse) return;
    canUse = false;
    if (CarPartComponent) CarPartComponent->DiedEvent.RemoveAll(this);
    if (DieParticleSystem) DieParticleSystem->Play();
}

void RangedCarWeapon::OnEnable() {
    // The car comes out of the pool as new, its guns whole again.
    canUse = true;
    if (DieParticleSystem) DieParticleSystem->Stop(true);
    if (CarPart* part = CarPartComponent.Get()) {
        // Made whole before the handler is added, so the gun starts listening to a part that is
        // ready for use. OnDisable took the earlier handler off, which keeps it to one.
        part->Rebuild();
        part->DiedEvent.Add(this, [this] { Deactivate(); });
    }
}

void RangedCarWeapon::OnDisable() {
    // The handler holds `this`, so it comes off whenever the weapon goes out of use.
    if (CarPartComponent) CarPartComponent->DiedEvent.RemoveAll(this);
}

void SlotsOnCar::Describe(engine::Fields<SlotsOnCar>& fields) {
    fields.Add("GunCtrlPrefab", &SlotsOnCar::GunCtrlPrefab);
    fields.Add("Slots", &SlotsOnCar::Slots);
}

// Packs a slot into one number: part type 1 at place 3 gives 1003. GetSlotByCode can take it apart
// again for part types from 0 up and places from 0 to 999.
int SlotsOnCar::GetCodeBySlot(const CarSlot& slot) {
    constexpr int kPartCode = 1000;
    return static_cast<int>(slot.partType) * kPartCode + static_cast<int>(slot.detailType);
}

// Splits the code, 1003 into part 1 and place 3, and copies out the first slot that has both. When
// none does, `slot` is left untouched.
bool SlotsOnCar::GetSlotByCode(int code, CarSlot& slot) const {
    constexpr int kPartCode = 1000;
    const auto part = static_cast<PartType>(code / kPartCode);
    const auto place = static_cast<CarPlaceType>(code % kPartCode);
    for (const CarSlot& candidate : Slots) {
        if (candidate.partType == part && candidate.detailType == place) {
            slot = candidate;
            return true;
        }
    }
    return false;
}

void SlotsOnCar::SetDriver(DrivableVehicle& car, HitEntity* driver) {
    // One gun controller at a time: while it is there another call changes nothing, so a new
    // driver needs Deactivate first.
    if (gunControllerLocal || !GunCtrlPrefab) return;
    engine::Object* copy = PoolManager::Instance().GetFromPool(*GunCtrlPrefab);
    if (!copy) return;
    copy->SetParent(&Owner(), false);
    copy->SetLocalPosition(engine::kZero);
    copy->SetLocalRotation(engine::kIdentity);
    gunControllerLocal = copy->Get<CarTowerGunController>();
    if (gunControllerLocal) hasRotatedGuns = gunControllerLocal->InitTower(car, driver);
}

void SlotsOnCar::Deactivate() {
    if (!gunControllerLocal) return;
    engine::Object* copy = &gunControllerLocal->Owner();
    // The launchers hang on the car's barrel ends, not on this object, so they have to be given
    // back separately before it goes to the pool.
    gunControllerLocal->DeactivateTower();
    gunControllerLocal = nullptr;
    if (!PoolManager::Instance().ReturnToPool(copy)) copy->Destroy();
}

void CarTowerGunController::Describe(engine::Fields<CarTowerGunController>& /*fields*/) {}

// Arms the ranged weapons and rams found under the car and fills the weapon panel; returns whether
// any of the turrets turns. It takes down the previous arming first, so a repeated call leaves no
// launchers behind.
bool CarTowerGunController::InitTower(DrivableVehicle& car, HitEntity* driver) {
    DeactivateTower();
    driverHitEntity = driver;
    bool rotated = false;
    CarWeaponController::WeaponMap panel;
    for (RangedCarWeapon* weapon : car.Owner().FindAllInChildren<RangedCarWeapon>()) {
        // Each weapon gets an entry here, even if its barrels stay without launchers; the panel's
        // map gets only weapons that have at least one.
        auto& launchers = towerWeaponParametersDictionary[weapon];
        for (auto& end : weapon->MainGunOut) {
            if (!end) continue;
            if (VehicleLauncher* launcher = TakeLauncher(weapon->LauncherPrefab, *end, driver)) {
                launchers.emplace_back(launcher);
                panel[weapon].push_back(launcher);
            }
        }
        // The first weapon found at a place holds it, and firing and aiming go through this map.
        if (!weaponsByTypeDictionary.contains(weapon->PlaceType()))
            weaponsByTypeDictionary[weapon->PlaceType()] = weapon;
        rotated |= weapon->towerIsRotated;
    }
    for (CarMeleeWeapon* ram : car.Owner().FindAllInChildren<CarMeleeWeapon>()) {
        ram->SetWeaponOwner(driver);
        ram->Init();
        meleeWeapons.emplace_back(ram);
    }
    // The map is local to this function: the panel's controller copies what it needs and does not
    // keep the pointer.
    CarWeaponController::InitWeapons(&panel);
    // A turret that turns shows on screen where its barrel would hit.
    CarWeaponController::SetCrosshair(rotated);
    hitPosition.reset();
    isEnabled = true;
    return rotated;
}

// Gives back the launchers, stops the rams and empties the panel. It may run with nothing armed,
// as it does at the start of InitTower.
void CarTowerGunController::DeactivateTower() {
    for (auto& [weapon, launchers] : towerWeaponParametersDictionary) {
        for (auto& launcher : launchers) GiveBack(launcher);
    }
    towerWeaponParametersDictionary.clear();
    weaponsByTypeDictionary.clear();
    for (const auto& ram : meleeWeapons) {
        if (ram) ram->DeInit();
    }
    meleeWeapons.clear();
    // Until this call the weapon panel's controller still holds the launchers' addresses, so it
    // belongs together with giving them back.
    CarWeaponController::DeinitWeapons();
    isEnabled = false;
}

// The launchers still alive at a place, as plain pointers for use at once. A place without a
// weapon gives an empty list, so callers need no check of their own.
std::vector<VehicleLauncher*> CarTowerGunController::LaunchersAt(CarPlaceType place) const {
    std::vector<VehicleLauncher*> found;
    const auto weapon = weaponsByTypeDictionary.find(place);
    if (weapon == weaponsByTypeDictionary.end()) return found;
    const auto launchers = towerWeaponParametersDictionary.find(weapon->second.Get());
    if (launchers == towerWeaponParametersDictionary.end()) return found;
    for (const auto& launcher : launchers->second) {
        if (launcher) found.push_back(launcher.Get());
    }
    return found;
}

void CarTowerGunController::ShootFromWeapon(CarPlaceType place) {
    const auto weapon = weaponsByTypeDictionary.find(place);
    if (weapon == weaponsByTypeDictionary.end() || !weapon->second || !weapon->second->CanUse()) return;
    for (VehicleLauncher* launcher : LaunchersAt(place)) {
        // A barrel that points at the player holds its fire, and so do the ones after it.
        auto hit = engine::App().State<engine::Physics>().Raycast({launcher->Position(), launcher->Forward()},
                                                                  launcher->AttackDistance,
                                                                  {.Triggers = engine::QueryTriggers::Ignore});
        // Just the nearest hit counts. The driver's own car shares this controller's root, so
        // striking it does not hold the fire.
        if (hit) {
            auto* entity = hit->Collider->FindInParents<HitEntity>();
            if (entity && entity->Faction == Faction::Player && &hit->Collider->Owner().Root() != &Owner().Root())
                return;
        }
        // The panel's indicator starts only for a shot that went off, not for each frame the
        // button is held.
        if (launcher->Attack(launcher->Forward())) CarWeaponController::Shot(*launcher);
    }
}

void CarTowerGunController::OnFrame() {
    if (!isEnabled) return;
    if (Controls::GetButton(shootStateName1)) ShootFromWeapon(CarPlaceType::Hood);
    if (Controls::GetButton(shootStateName2)) ShootFromWeapon(CarPlaceType::Roof);
    // One button for two places: the trunk's weapon goes before the back bumper's. Only its
    // presence is asked, so a broken one in the trunk still takes the button.
    if (Controls::GetButton(shootStateName3)) {
        ShootFromWeapon(weaponsByTypeDictionary.contains(CarPlaceType::Trunk) ? CarPlaceType::Trunk
                                                                              : CarPlaceType::BackBumper);
    }
}

void CarTowerGunController::OnStep() {
    if (!isEnabled) return;
    const float dt = World().Time().Delta();
    TargetManager* targets = TargetManager::Instance();
    // Turrets turn towards a point down the camera's ray through the crosshair's rest point.
    const engine::Object& car = Owner().Root().Get<engine::Rigidbody>() ? Owner().Root() : Owner();
    // A fixed distance down the ray is enough for the yaw; the barrel gets a point of its own in
    // AimTurret. Without a target manager the camera's look serves, or the car's forward when
    // there is no camera either.
    const engine::Vec3 aimPoint50 = [&] {
        if (!targets) return CameraAim(car, kAimDistance);
        const engine::Ray ray = targets->GetCameraScreenPointToRay();
        return ray.Origin + ray.Direction * kAimDistance;
    }();
    bool aimed = false;
    for (const auto& [place, weapon] : weaponsByTypeDictionary) {
        if (!weapon || !weapon->towerIsRotated || !weapon->Tower || !weapon->CanUse()) continue;
        const std::vector<VehicleLauncher*> launchers = LaunchersAt(place);
        AimTurret(*weapon, launchers.empty() ? nullptr : launchers.front(), aimPoint50, dt);
        // AimTurret writes hitPosition each time, so with several turrets the crosshair follows
        // the last one in the map's order.
        aimed |= hitPosition.has_value();
    }
    // With no turret aimed in this step, an old point would otherwise keep the crosshair on the
    // screen.
    if (!aimed) hitPosition.reset();
    // The screen crosshair shows where the barrel would hit.
    if (hitPosition && targets && targets->Camera) {
        const engine::Vec3 screen = targets->Camera->WorldToScreenPoint(*hitPosition);
        CarWeaponController::SetCrosshairPosition(screen);
    } else {
        CarWeaponController::SetCrosshairPosition(std::nullopt);
    }
}

void CarTowerGunController::AimTurret(RangedCarWeapon& weapon, VehicleLauncher* first, const engine::Vec3& aimPoint50,
                                      float step) {
    engine::Object& tower = *weapon.Tower;
    const engine::Vec3 local = tower.Parent()
                                   ? engine::Inverse(tower.Parent()->Rotation()) * (aimPoint50 - tower.Position())
                                   : aimPoint50 - tower.Position();
    if (engine::SqrLength(engine::Flat(local)) > 1e-4f) {
        const float yaw = std::atan2(local.x, local.z) * engine::kRadToDeg;
        const float current = engine::EulerAngles(tower.LocalRotation()).y;
        constexpr float kTurretSpeed = 100;  // degrees a second
        // At most 2 degrees in a step of 0.02 s, by the short way: from 170 to -170 it crosses 180
        // and turns 20 degrees, not 340.
        tower.SetLocalRotation(engine::Euler(0, engine::MoveTowardsAngle(current, yaw, kTurretSpeed * step), 0));
    }
    // The barrel lifts or dips to what the crosshair shows, as seen from its muzzle.
    hitPosition = first ? std::optional(CrosshairHit(*first, Owner().Root())) : std::nullopt;
    if (weapon.MainGun) {
        // A weapon without a launcher has no muzzle to look from, so its barrel takes the same
        // point as the turret.
        MoveBarrel(*weapon.MainGun, hitPosition.value_or(aimPoint50), step * weapon.MainGunSlerpSpeed,
                   weapon.MinElevationLimit, weapon.MaxElevationLimit);
    }
}

// Where the hunting guns aim: at the vehicle the player sits in, or at his own body on foot. There
// is no target without a player or while he is a ragdoll, and the guns then neither turn nor fire.
std::optional<engine::Vec3> AutoGunTarget() {
    PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
    Player* player = interactions ? interactions->Player() : nullptr;
    if (!player || player->CurrentRagdoll()) return std::nullopt;
    // A vehicle that is gone or has no body drops through to the player's own body below.
    if (interactions->inVehicle) {
        if (DrivableVehicle* driven = interactions->LastDrivableVehicle.Get())
            if (engine::Rigidbody* body = driven->MainRigidbody()) return body->Owner().Position();
    }
    if (engine::Rigidbody* body = player->MainRigidbody()) return body->Owner().Position();
    return player->Position();
}

void AutoPilotGunBase::OnStep() {
    // Looks for a driver on each step until one is found, and then keeps him until the autopilot
    // ends or this component is switched off.
    if (!m_AutoPilot) FindAutoPilot();
    Autopilot* autopilot = m_AutoPilot.Get();
    // Once the driver has got out or been killed the guns rest, though their launchers stay
    // mounted until DeInit.
    if (!autopilot || !Armed() || autopilot->DriverExit || autopilot->DriverWasKilled) return;
    FactionsManager* factions = FactionsManager::Find();
    // Only a relation below zero opens fire; 0 itself holds it.
    if (!factions || factions->GetPlayerRelationsValue(faction) >= 0) return;
    if (const auto target = AutoGunTarget()) Aim(*target, World().Time().Delta());
}

void AutoPilotGunBase::OnDisable() {
    // The handlers come off first, so the autopilot's events can no longer arm the guns after
    // DeInit has run.
    ForgetAutoPilot();
    DeInit();
}

void AutoPilotGunBase::FindAutoPilot() {
    // The traffic hangs its driver under the car when a chase begins; until then there is nothing to arm.
    Autopilot* autopilot = FindInChildren<Autopilot>();
    if (!autopilot) return;
    m_AutoPilot = autopilot;
    autopilot->m_OnInit.Add(this, [this] { Setup(); });
    // When the autopilot ends, the guns are given back and it is forgotten, so the next step
    // begins a new search.
    autopilot->m_DeInit.Add(this, [this] {
        DeInit();
        ForgetAutoPilot();
    });
    // An autopilot already at work has had its start before the handler was added, so Setup is
    // called by hand.
    if (autopilot->IsWorking()) Setup();
}

void AutoPilotGunBase::ForgetAutoPilot() {
    if (Autopilot* autopilot = m_AutoPilot.Get()) {
        autopilot->m_OnInit.RemoveAll(this);
        autopilot->m_DeInit.RemoveAll(this);
    }
    m_AutoPilot = nullptr;
}

// The entity in whose name the shots are fired. It is null without an autopilot, a vehicle or a
// dummy driver, and Setup then arms nothing.
HitEntity* AutoPilotGunBase::Driver() const {
    const Autopilot* autopilot = m_AutoPilot.Get();
    DrivableVehicle* vehicle = autopilot ? autopilot->Vehicle() : nullptr;
    if (!vehicle || !vehicle->DummyDriver) return nullptr;
    return vehicle->DummyDriver->DriverStatus.Get();
}

void BaseAutoPilotGunController::Describe(engine::Fields<BaseAutoPilotGunController>& fields) {
    fields.Add("faction", &BaseAutoPilotGunController::faction);
}

void BaseAutoPilotGunController::Setup() {
    Autopilot* autopilot = AutoPilot();
    HitEntity* driver = Driver();
    if (autopilot && autopilot->Vehicle() && driver) Init(*autopilot->Vehicle(), driver);
}

void BaseAutoPilotGunController::Init(DrivableVehicle& vehicle, HitEntity* driver) {
    // Setup can be reached both from the autopilot's event and from FindAutoPilot; the second time
    // must not mount a second set.
    if (isInit) return;
    for (RangedCarWeapon* weapon : vehicle.Owner().FindAllInChildren<RangedCarWeapon>()) {
        rangedCarWeaponsList.emplace_back(weapon);
        for (auto& end : weapon->MainGunOut) {
            if (!end) continue;
            if (VehicleLauncher* launcher = TakeLauncher(weapon->LauncherPrefab, *end, driver)) {
                // Full ammo, no heat and no cooldown, whatever an earlier use of the pooled copy
                // left behind.
                launcher->Init();
                launchers.push_back({weapon, launcher});
            }
        }
    }
    isInit = true;
}

void BaseAutoPilotGunController::DeInit() {
    // The launchers go back: kept, each new arming would add a set of its own.
    for (Mounted& mounted : launchers) GiveBack(mounted.launcher);
    launchers.clear();
    rangedCarWeaponsList.clear();
    isInit = false;
}

int BaseAutoPilotGunController::Shots() const {
    int total = 0;
    for (const Mounted& mounted : launchers) {
        if (mounted.launcher) total += mounted.launcher->Shots();
    }
    return total;
}

// Turns the turrets and barrels towards the target, then fires the launchers that bear on it.
// Aiming comes first in a pass of its own, so the firing test sees where the barrels point after
// this step.
void BaseAutoPilotGunController::Aim(const engine::Vec3& target, float step) {
    for (auto& weapon : rangedCarWeaponsList) {
        if (!weapon || !weapon->towerIsRotated || !weapon->Tower || !weapon->CanUse()) continue;
        engine::Object& tower = *weapon->Tower;
        const engine::Vec3 to = target - tower.Position();
        if (engine::SqrLength(to) > 1e-4f) {
            const engine::Quat look = engine::LookRotation(engine::Normalized(to));
            // The turret first turns as a whole, pitch included; the lines below then keep only
            // its local yaw, within the weapon's limits.
            tower.SetRotation(
                engine::Slerp(tower.Rotation(), look, std::clamp(step * weapon->MainGunSlerpSpeed, 0.0f, 1.0f)));
            float yaw = engine::EulerAngles(tower.LocalRotation()).y;
            // Brings 350 to -10, so that limits such as -45 and 45 compare rightly.
            if (yaw > 180) yaw -= 360;
            tower.SetLocalRotation(
                engine::Euler(0, std::clamp(yaw, weapon->MinRotateAngle, weapon->MaxRotateAngle), 0));
        }
        if (weapon->MainGun) {
            MoveBarrel(*weapon->MainGun, target, step * weapon->MainGunSlerpSpeed, weapon->MinElevationLimit,
                       weapon->MaxElevationLimit);
        }
    }
    // Only the turrets shoot by themselves: the fixed guns point where the car goes, not at the player.
    for (Mounted& mounted : launchers) {
        RangedCarWeapon* weapon = mounted.weapon.Get();
        VehicleLauncher* launcher = mounted.launcher.Get();
        if (!weapon || !launcher || !weapon->towerIsRotated || !weapon->Tower || !weapon->CanUse() ||
            weapon->MainGunOut.empty() || !weapon->MainGunOut.front())
            continue;
        // The first barrel's end stands for the whole weapon: its facing decides for each
        // launcher, and they fire along it.
        const engine::Object& end = *weapon->MainGunOut.front();
        // A gun that cannot see the hero past a wall holds its fire: its every shell would burst on the wall.
        if (InFiringCone(weapon->Tower->Position(), end.Forward(), target, angleBetween, launcher->AttackDistance) &&
            !launcher->IsOnCooldown() && launcher->SeesPoint(target + engine::kUp * kSightHeight)) {
            // The shot follows the barrel and not the line to the target, so it is off by whatever
            // angle the cone still allowed.
            launcher->Attack(end.Forward());
        }
    }
}

void AutoPilotGunController::Describe(engine::Fields<AutoPilotGunController>& fields) {
    fields.Add("faction", &AutoPilotGunController::faction);
    fields.Add("LauncherPrefab", &AutoPilotGunController::LauncherPrefab);
    fields.Add("FirekickForce", &AutoPilotGunController::FirekickForce);
    fields.Add("RotationTorque", &AutoPilotGunController::RotationTorque);
    fields.Add("MainGunSlerpSpeed", &AutoPilotGunController::MainGunSlerpSpeed);
    fields.Add("MinElevationLimit", &AutoPilotGunController::MinElevationLimit);
    fields.Add("MaxElevationLimit", &AutoPilotGunController::MaxElevationLimit);
}

void AutoPilotGunController::Setup() {
    Autopilot* autopilot = AutoPilot();
    // A vehicle that is no tank gives null here, and nothing is armed.
    auto* driven = autopilot ? dynamic_cast<DrivableTank*>(autopilot->Vehicle()) : nullptr;
    HitEntity* driver = Driver();
    if (driven && driver && !isInit) Init(*driven, driver);
}

void AutoPilotGunController::Init(DrivableTank& driven, HitEntity* driver) {
    if (isInit) return;
    tank = &driven;
    tower = driven.Tower;
    mainGun = driven.MainGun;
    if (driven.MainGunOut) cannon = TakeLauncher(LauncherPrefab, *driven.MainGunOut, driver);
    if (cannon) cannon->Init();
    isInit = true;
}

void AutoPilotGunController::DeInit() {
    // Both the autopilot's end and OnDisable lead here, so a second call must leave the barrel
    // alone.
    if (!isInit) return;
    isInit = false;
    if (mainGun) {
        const engine::Vec3 angles = engine::EulerAngles(mainGun->Rotation());
        mainGun->SetRotation(engine::Euler(-MaxElevationLimit, angles.y, angles.z));
    }
    GiveBack(cannon);
    tank = nullptr;
}

void AutoPilotGunController::Aim(const engine::Vec3& target, float step) {
    if (tower) {
        const engine::Vec3 local = tower->InverseTransformPoint(target);
        const float length = engine::Length(local);
        // The sideways share of the distance, between -1 and 1: a target at (3, 0, 4) in the
        // turret's space gives 3 / 5 = 0.6. It shrinks as the turret comes round to face the
        // target, so the turn eases off.
        const float steer = length > 1e-4f ? local.x / length : 0;
        if (auto* body = tower->Get<engine::Rigidbody>()) {
            body->AddRelativeTorque(engine::kUp * (steer * RotationTorque));
        } else {
            // A turret without a body of its own turns at the rate the torque would give it, a degree per unit.
            const float yaw = engine::EulerAngles(tower->LocalRotation()).y + steer * RotationTorque * step;
            // With a steer of 0.6, a RotationTorque of 50 and a step of 0.02 s the turret turns
            // 0.6 degrees. Pitch and roll are zeroed, so it stays upright on its mount.
            tower->SetLocalRotation(engine::Euler(0, yaw, 0));
        }
    }
    if (mainGun) MoveBarrel(*mainGun, target, step * MainGunSlerpSpeed, MinElevationLimit, MaxElevationLimit);
    if (!cannon) return;
    // The cone is measured from this component's own facing, while the shot goes along the cannon.
    // Attack is part of the condition, so the kick follows only a shot that went off.
    if (InFiringCone(cannon->Position(), Forward(), target, BaseAutoPilotGunController::angleBetween, kRange) &&
        cannon->Attack(cannon->Forward()) && tower) {
        // The recoil goes to a turret with a body of its own; one without is not kicked, and
        // neither is the hull.
        if (engine::Rigidbody* body = tower->Get<engine::Rigidbody>()) {
            body->AddForce(-tower->Forward() * FirekickForce, engine::ForceMode::VelocityChange);
        }
    }
}

}  // namespace game
