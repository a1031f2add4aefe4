#include "game/vehicles/weapons/VehicleGuns.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/AudioClip.h"
#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/camera/CameraManager.h"
#include "game/camera/MultiCamera.h"
#include "game/combat/HitEntity.h"
#include "game/combat/weapons/CarMeleeWeapon.h"
#include "game/foundation/audio/PointSoundManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/input/panels/Controls.h"
#include "game/vehicles/DrivableHelicopter.h"
#include "game/vehicles/DrivableTank.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/vehicles/controllers/TankController.h"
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

namespace {

engine::Object* RootOf(engine::Object& object) {
    engine::Object* root = &object;
    while (root->Parent()) root = root->Parent();
    return root;
}

/// A launcher from the pool on a barrel end, facing along it.
VehicleLauncher* TakeLauncher(const engine::TemplateRef& prefab, engine::Object& end, HitEntity* owner) {
    if (!prefab) return nullptr;
    engine::Object* copy = PoolManager::Instance().GetFromPool(*prefab);
    if (!copy) return nullptr;
    copy->SetParent(&end, false);
    copy->SetLocalPosition(engine::kZero);
    copy->SetLocalRotation(engine::kIdentity);
    auto* launcher = copy->Get<VehicleLauncher>();
    if (launcher) launcher->WeaponOwner = owner;
    return launcher;
}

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
    if (engine::SqrLength(to) < 1e-4f) return;
    const engine::Quat look = engine::LookRotation(engine::Normalized(to));
    barrel.SetRotation(engine::Slerp(barrel.Rotation(), look, std::clamp(rate, 0.0f, 1.0f)));
    float pitch = engine::DeltaAngle(0, engine::EulerAngles(barrel.LocalRotation()).x);
    // Positive pitch looks down.
    pitch = std::clamp(pitch, -up, down);
    barrel.SetLocalRotation(engine::Euler(pitch, 0, 0));
}

constexpr float kAimDistance = 50;

}  // namespace

bool InFiringCone(const engine::Vec3& muzzle, const engine::Vec3& forward, const engine::Vec3& target, float maxAngle,
                  float range) {
    const engine::Vec3 to = target - muzzle;
    return engine::SqrLength(to) < range * range && engine::Angle(forward, to) < maxAngle;
}

void VehicleLauncher::Describe(engine::Fields<VehicleLauncher>& fields) {
    fields.Add("Damage", &VehicleLauncher::Damage);
    fields.Add("AttackDelay", &VehicleLauncher::AttackDelay);
    fields.Add("AttackDistance", &VehicleLauncher::AttackDistance);
    fields.Add("ExplosionRadius", &VehicleLauncher::ExplosionRadius);
    fields.Add("ExplosionForce", &VehicleLauncher::ExplosionForce);
    fields.Add("Scatter", &VehicleLauncher::Scatter);
    fields.Add("ShootingLayerMask", &VehicleLauncher::ShootingLayerMask);
    fields.Add("MuzzleFlash", &VehicleLauncher::MuzzleFlash);
    fields.Add("ImpactEffect", &VehicleLauncher::ImpactEffect);
    fields.Add("SoundAttack", &VehicleLauncher::SoundAttack);
}

void VehicleLauncher::Init() {
    lastShot = -1000;
    shots = 0;
}

void VehicleLauncher::DeInit() {
    WeaponOwner = nullptr;
}

bool VehicleLauncher::IsOnCooldown() const {
    return World().Time().Now() - lastShot < AttackDelay;
}

float VehicleLauncher::RechargeStatus() const {
    if (AttackDelay <= 0) return 1;
    return std::clamp(static_cast<float>((World().Time().Now() - lastShot) / AttackDelay), 0.0f, 1.0f);
}

bool VehicleLauncher::Attack(const engine::Vec3& direction) {
    if (IsOnCooldown() || engine::SqrLength(direction) < 1e-6f) return false;
    lastShot = World().Time().Now();
    ++shots;
    engine::Vec3 aim = engine::Normalized(direction);
    if (Scatter > 0) {
        auto& random = engine::App().Random();
        aim = engine::Euler(random.Range(-Scatter, Scatter), random.Range(-Scatter, Scatter), 0) * aim;
    }
    auto& pool = PoolManager::Instance();
    if (MuzzleFlash) {
        if (engine::Object* flash = pool.GetFromPool(*MuzzleFlash, Position(), engine::LookRotation(aim))) {
            pool.ReturnToPoolWithDelay(flash, 1);
        }
    }
    if (SoundAttack) {
        if (auto* sounds = World().FindOfType<PointSoundManager>())
            sounds->PlaySoundAtPoint(Position(), SoundAttack, 1);
    }
    const engine::Object* own = RootOf(Owner());
    auto hits = engine::App().State<engine::Physics>().RaycastAll(
        {Position(), aim}, AttackDistance, {ShootingLayerMask.Mask, engine::QueryTriggers::Ignore});
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.Distance < b.Distance; });
    for (const engine::RaycastHit& hit : hits) {
        if (RootOf(hit.Collider->Owner()) == own) continue;
        if (ExplosionRadius > 0) {
            Burst(hit.Point, aim);
        } else if (auto* victim = hit.Collider->FindInParents<HitEntity>()) {
            victim->OnHit(DamageType::Bullet, WeaponOwner.Get(), Damage, hit.Point, aim, 0);
        }
        if (ImpactEffect) {
            if (engine::Object* effect = pool.GetFromPool(*ImpactEffect, hit.Point, engine::LookRotation(hit.Normal))) {
                pool.ReturnToPoolWithDelay(effect, 2);
            }
        }
        return true;
    }
    if (ExplosionRadius > 0) Burst(Position() + aim * AttackDistance, aim);
    return true;
}

void VehicleLauncher::Burst(const engine::Vec3& point, const engine::Vec3& direction) {
    auto& physics = engine::App().State<engine::Physics>();
    std::vector<HitEntity*> hurt;
    std::vector<engine::Rigidbody*> pushed;
    const engine::Object* own = RootOf(Owner());
    for (engine::Collider* collider : physics.OverlapSphere(point, ExplosionRadius)) {
        if (RootOf(collider->Owner()) == own) continue;
        auto* victim = collider->FindInParents<HitEntity>();
        if (victim && std::find(hurt.begin(), hurt.end(), victim) == hurt.end()) {
            hurt.push_back(victim);
            const float share =
                1 - std::min(1.0f, engine::Distance(collider->Owner().Position(), point) / ExplosionRadius);
            victim->OnHit(DamageType::Explosion, WeaponOwner.Get(), Damage * std::max(0.25f, share), point, direction,
                          0);
        }
        auto* body = collider->FindInParents<engine::Rigidbody>();
        if (body && ExplosionForce > 0 && std::find(pushed.begin(), pushed.end(), body) == pushed.end()) {
            pushed.push_back(body);
            body->AddExplosionForce(ExplosionForce, point, ExplosionRadius, 1, engine::ForceMode::Impulse);
        }
    }
}

void TankGunController::Describe(engine::Fields<TankGunController>& fields) {
    fields.Add("LauncherPrefab", &TankGunController::LauncherPrefab);
    fields.Add("FirekickForce", &TankGunController::FirekickForce);
    fields.Add("MainGunSlerpSpeed", &TankGunController::MainGunSlerpSpeed);
    fields.Add("MinElevationLimit", &TankGunController::MinElevationLimit);
    fields.Add("MaxElevationLimit", &TankGunController::MaxElevationLimit);
    fields.Add("TurretSpeed", &TankGunController::TurretSpeed);
}

void TankGunController::Init(DrivableTank& driven, HitEntity* driver) {
    tank = &driven;
    tower = driven.Tower;
    mainGun = driven.MainGun;
    if (driven.MainGunOut) cannon = TakeLauncher(LauncherPrefab, *driven.MainGunOut, driver);
}

void TankGunController::DeInit() {
    if (mainGun) {
        const engine::Vec3 angles = engine::EulerAngles(mainGun->Rotation());
        mainGun->SetRotation(engine::Euler(-MaxElevationLimit, angles.y, angles.z));
    }
    GiveBack(cannon);
    tank = nullptr;
}

void TankGunController::OnFrame() {
    if (!tank || !cannon || !tank->Controller() || !tank->Controller()->EngineEnabled()) return;
    const bool fire = tank->Controller()->ReadInputs().Fire;
    if (fire && cannon->Attack(cannon->Forward()) && tower) {
        if (engine::Rigidbody* body = tank->MainRigidbody()) {
            // The kick of the shot rocks the hull back.
            body->AddForceAtPosition(-tower->Forward() * FirekickForce, tower->Position(), engine::ForceMode::Impulse);
        }
    }
}

void TankGunController::OnStep() {
    if (!tank || !tower || !tank->Controller() || !tank->Controller()->EngineEnabled()) return;
    const float dt = World().Time().Delta();
    const engine::Vec3 aim = CameraAim(tank->Owner(), kAimDistance);
    const engine::Vec3 flat = tower->Parent() ? engine::Inverse(tower->Parent()->Rotation()) * (aim - tower->Position())
                                              : aim - tower->Position();
    if (engine::SqrLength(engine::Flat(flat)) > 1e-4f) {
        const float yaw = std::atan2(flat.x, flat.z) * engine::kRadToDeg;
        const float current = engine::EulerAngles(tower->LocalRotation()).y;
        const float turned = engine::MoveTowardsAngle(current, yaw, TurretSpeed * dt);
        tower->SetLocalRotation(engine::Euler(0, turned, 0));
    }
    if (mainGun) MoveBarrel(*mainGun, aim, dt * MainGunSlerpSpeed, MinElevationLimit, MaxElevationLimit);
}

void HelicopterGunController::Describe(engine::Fields<HelicopterGunController>& fields) {
    fields.Add("MinigunPrefab", &HelicopterGunController::MinigunPrefab);
    fields.Add("LauncherPrefab", &HelicopterGunController::LauncherPrefab);
}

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

engine::Vec3 HelicopterGunController::AimDirection(const engine::Vec3& from) const {
    const engine::Vec3 aim = CameraAim(helicopter->Owner(), 150) - from;
    // Never backwards: the forward part of the shot is kept at zero or more.
    engine::Vec3 local = engine::Inverse(helicopter->Rotation()) * aim;
    local.z = std::max(local.z, 0.0f);
    if (engine::SqrLength(local) < 1e-6f) local = engine::kForward;
    return helicopter->Rotation() * local;
}

void HelicopterGunController::OnStep() {
    if (!helicopter || helicopter->IsGrounded()) return;
    VehicleController* controller = helicopter->Controller();
    if (!controller || !controller->IsInitialized()) return;
    const VehicleInputs inputs = controller->ReadInputs();
    const bool fire2 = inputs.Fire2;
    if (inputs.Fire && minigun) minigun->Attack(AimDirection(minigun->Position()));
    if (fire2 && launcher && !launcher->IsOnCooldown()) {
        const auto& points = helicopter->RocketsPoints;
        engine::Object* point = points.empty() ? nullptr : points[static_cast<size_t>(currentLauncherPointIndex)].Get();
        if (point) {
            launcher->Owner().SetParent(point, false);
            launcher->Owner().SetLocalPosition(engine::kZero);
        }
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
}

void MechGunController::Init(DrivableMech& driven, HitEntity* driver) {
    mech = &driven;
    guns.clear();
    for (engine::Object* point : {driven.LasergunPoint1.Get(), driven.LasergunPoint2.Get()}) {
        if (!point) continue;
        if (VehicleLauncher* gun = TakeLauncher(RangedWeaponPrefab, *point, driver)) guns.emplace_back(gun);
    }
    if (driven.LauncherPoint1) launcher = TakeLauncher(LauncherPrefab, *driven.LauncherPoint1, driver);
}

void MechGunController::DeInit() {
    for (auto& gun : guns) GiveBack(gun);
    guns.clear();
    GiveBack(launcher);
    mech = nullptr;
}

bool MechGunController::DirectionPermittedForShooting(const engine::Vec3& direction) const {
    if (!LimitedShotDirections || !mech) return true;
    const engine::Vec3 n = engine::Normalized(direction);
    const engine::Vec3 f = mech->Forward();
    // The arm guns face the mech's -z.
    if (engine::Dot(f, n) > -0.2f) return false;
    const float angle = std::asin(std::clamp(engine::Cross(n, f).y, -1.0f, 1.0f)) * engine::kRadToDeg;
    return std::abs(angle) <= PermittedAngleForShooting;
}

void MechGunController::OnFrame() {
    if (!mech) return;
    VehicleController* controller = mech->Controller();
    if (!controller || !controller->IsInitialized()) return;
    auto* walk = dynamic_cast<MechController*>(controller);
    if (walk && !walk->Standing()) return;
    const VehicleInputs inputs = controller->ReadInputs();
    const bool fire2 = inputs.Fire2;
    const engine::Vec3 aim = CameraAim(mech->Owner(), 150);
    if (inputs.Fire) {
        for (auto& gun : guns) {
            const engine::Vec3 direction = aim - gun->Position();
            if (DirectionPermittedForShooting(direction)) gun->Attack(direction);
        }
    }
    if (fire2 && launcher) launcher->Attack(aim - launcher->Position());
}

void CarSlot::Describe(engine::Fields<CarSlot>& fields) {
    fields.Add("partType", &CarSlot::partType);
    fields.Add("detailType", &CarSlot::detailType);
    fields.Add("slotPoints", &CarSlot::slotPoints);
}

void RangedCarWeapon::Describe(engine::Fields<RangedCarWeapon>& fields) {
    fields.Add("Place", &RangedCarWeapon::Place);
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

void SlotsOnCar::Describe(engine::Fields<SlotsOnCar>& fields) {
    fields.Add("GunCtrlPrefab", &SlotsOnCar::GunCtrlPrefab);
    fields.Add("Slots", &SlotsOnCar::Slots);
}

int SlotsOnCar::GetCodeBySlot(const CarSlot& slot) {
    constexpr int kPartCode = 1000;
    return static_cast<int>(slot.partType) * kPartCode + static_cast<int>(slot.detailType);
}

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
    gunControllerLocal->DeactivateTower();
    gunControllerLocal = nullptr;
    if (!PoolManager::Instance().ReturnToPool(copy)) copy->Destroy();
}

void CarTowerGunController::Describe(engine::Fields<CarTowerGunController>& /*fields*/) {}

bool CarTowerGunController::InitTower(DrivableVehicle& car, HitEntity* driver) {
    DeactivateTower();
    driverHitEntity = driver;
    bool rotated = false;
    CarWeaponController::WeaponMap panel;
    for (RangedCarWeapon* weapon : car.Owner().FindAllInChildren<RangedCarWeapon>()) {
        auto& launchers = towerWeaponParametersDictionary[weapon];
        for (auto& end : weapon->MainGunOut) {
            if (!end) continue;
            if (VehicleLauncher* launcher = TakeLauncher(weapon->LauncherPrefab, *end, driver)) {
                launchers.emplace_back(launcher);
                panel[weapon].push_back(launcher);
            }
        }
        if (!weaponsByTypeDictionary.contains(weapon->Place)) weaponsByTypeDictionary[weapon->Place] = weapon;
        rotated |= weapon->towerIsRotated;
    }
    for (CarMeleeWeapon* ram : car.Owner().FindAllInChildren<CarMeleeWeapon>()) {
        ram->SetWeaponOwner(driver);
        ram->Init();
        meleeWeapons.emplace_back(ram);
    }
    CarWeaponController::InitWeapons(&panel);
    isEnabled = true;
    return rotated;
}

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
    CarWeaponController::DeinitWeapons();
    isEnabled = false;
}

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
    for (VehicleLauncher* launcher : LaunchersAt(place)) {
        // A barrel that points at the player holds its fire, and so do the ones after it.
        auto hit = engine::App().State<engine::Physics>().Raycast({launcher->Position(), launcher->Forward()},
                                                                  launcher->AttackDistance,
                                                                  {.Triggers = engine::QueryTriggers::Ignore});
        if (hit) {
            auto* entity = hit->Collider->FindInParents<HitEntity>();
            if (entity && entity->Faction == Faction::Player && RootOf(hit->Collider->Owner()) != RootOf(Owner()))
                return;
        }
        if (launcher->Attack(launcher->Forward())) CarWeaponController::Shot(*launcher);
    }
}

void CarTowerGunController::OnFrame() {
    if (!isEnabled) return;
    if (Controls::GetButton(shootStateName1)) ShootFromWeapon(CarPlaceType::Hood);
    if (Controls::GetButton(shootStateName2)) ShootFromWeapon(CarPlaceType::Roof);
    if (Controls::GetButton(shootStateName3)) {
        ShootFromWeapon(weaponsByTypeDictionary.contains(CarPlaceType::Trunk) ? CarPlaceType::Trunk
                                                                              : CarPlaceType::BackBumper);
    }
}

void CarTowerGunController::OnStep() {
    if (!isEnabled) return;
    const float dt = World().Time().Delta();
    for (const auto& [place, weapon] : weaponsByTypeDictionary) {
        if (!weapon || !weapon->towerIsRotated || !weapon->Tower) continue;
        const engine::Vec3 aim =
            CameraAim(RootOf(Owner())->Get<engine::Rigidbody>() ? *RootOf(Owner()) : Owner(), kAimDistance);
        engine::Object& tower = *weapon->Tower;
        const engine::Vec3 local = tower.Parent()
                                       ? engine::Inverse(tower.Parent()->Rotation()) * (aim - tower.Position())
                                       : aim - tower.Position();
        if (engine::SqrLength(engine::Flat(local)) > 1e-4f) {
            const float yaw = std::atan2(local.x, local.z) * engine::kRadToDeg;
            const float current = engine::EulerAngles(tower.LocalRotation()).y;
            constexpr float kTurretSpeed = 100;
            tower.SetLocalRotation(engine::Euler(0, engine::MoveTowardsAngle(current, yaw, kTurretSpeed * dt), 0));
        }
        if (weapon->MainGun) {
            MoveBarrel(*weapon->MainGun, aim, dt * weapon->MainGunSlerpSpeed, weapon->MinElevationLimit,
                       weapon->MaxElevationLimit);
        }
    }
}

void BaseAutoPilotGunController::Describe(engine::Fields<BaseAutoPilotGunController>& /*fields*/) {}

void BaseAutoPilotGunController::Init(DrivableVehicle& vehicle, HitEntity* driver) {
    if (isInit) return;
    for (RangedCarWeapon* weapon : vehicle.Owner().FindAllInChildren<RangedCarWeapon>()) {
        rangedCarWeaponsList.emplace_back(weapon);
        for (auto& end : weapon->MainGunOut) {
            if (!end) continue;
            if (VehicleLauncher* launcher = TakeLauncher(weapon->LauncherPrefab, *end, driver)) {
                rangedWeaponProjectilesList.emplace_back(launcher);
            }
        }
    }
    isInit = true;
}

void BaseAutoPilotGunController::DeInit() {
    // The launchers go back: kept, each new arming would add a set of its own.
    for (auto& launcher : rangedWeaponProjectilesList) GiveBack(launcher);
    rangedWeaponProjectilesList.clear();
    rangedCarWeaponsList.clear();
    isInit = false;
}

}  // namespace game
