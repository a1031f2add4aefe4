/*
 * Shows what a shot looks like: a muzzle flash, a bullet trace or a laser line. WeaponManager
 * moves one of three shared flashes to the muzzle, and a flash still burning there passes the shot
 * to a copy of itself. Flashes listed by type go another way: OnStart registers their templates
 * and fills the pool, and CreateShotSFX later hands out copies. The laser tracers work without the
 * manager: their gun's attack event makes them draw a pooled line, which they empty after its
 * lifetime and give back when disabled.
 */
#include "game/combat/effects/WeaponManager.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/effects/LineRenderer.h"
#include "engine/render/effects/ParticleSystem.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/foundation/Instances.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/ui/shell/UIGame.h"

namespace game {

REGISTER_TYPE(GunSFX);
REGISTER_TYPE(TraceSFX);
REGISTER_TYPE(WeaponManager);
REGISTER_TYPE(LaserTracer);
REGISTER_TYPE(FireEyesTracer);

namespace {

constexpr int kPrefilledFlashes = 3;
/// Copies a shared muzzle flash may make of itself for the guns that fire while it burns.
constexpr size_t kSpareFlashes = 8;
/// Metres a laser reaches when its shot ended nowhere.
constexpr float kLaserReach = 100;

// Replaces whatever the list held with the systems found under root.
void Collect(const engine::Object& root, std::vector<engine::Ref<engine::ParticleSystem>>& into) {
    into.clear();
    for (engine::ParticleSystem* system : root.FindAllInChildren<engine::ParticleSystem>(true))
        into.emplace_back(system);
}

void Place(engine::Object& object, const engine::Vec3& position, const engine::Vec3& direction) {
    object.SetPose(position, engine::LookRotation(direction));
}

}  // namespace

// The first and last points get no jitter, so the beam starts exactly at the muzzle and ends
// exactly at its target. A length of 12 with segments of 5 gives points at 0, 5, 10 and 12. The
// strict comparison keeps a whole multiple from doubling the end: a length of 10 gives 0, 5 and
// 10. A segment length of zero or less leaves just the two ends.
std::vector<engine::Vec3> LaserPoints(const engine::Vec3& from, const engine::Vec3& direction, float length,
                                      float segmentLength, const engine::Vec3& right, const engine::Vec3& up,
                                      float scatter, engine::Random& random) {
    std::vector<engine::Vec3> points{from};
    const engine::Vec3 unit = engine::Normalized(direction);
    for (int k = 1; segmentLength > 0 && static_cast<float>(k) < length / segmentLength; ++k) {
        const engine::Vec3 jitter = right * random.Range(-scatter, scatter) + up * random.Range(-scatter, scatter);
        points.push_back(from + unit * (static_cast<float>(k) * segmentLength) + jitter);
    }
    points.push_back(from + unit * length);
    return points;
}

float LaserLength(const engine::Vec3& muzzle, const engine::Vec3& lastHitPosition) {
    // The zero vector stands for a shot that ended nowhere, so a hit at exactly the world origin
    // also gets the full reach.
    return lastHitPosition == engine::kZero ? kLaserReach : engine::Distance(muzzle, lastHitPosition);
}

void GunSFX::Describe(engine::Fields<GunSFX>& fields) {
    fields.Add("useParticles", &GunSFX::useParticles);
}

void GunSFX::OnCreate() {
    // Just one of the two lists is filled, by the flag's value at creation, so useParticles has to
    // be set before then. Changing it later makes the other methods walk an empty list.
    Collect(Owner(), useParticles ? particles : emmiters);
}

void GunSFX::Emit() {
    if (useParticles) {
        for (const auto& system : particles) {
            if (!system) continue;
            // Stopped first, so that a quick second shot restarts the flash instead of calling
            // Play on a system still running.
            system->Stop(true);
            system->Play();
        }
        return;
    }
    for (const auto& system : emmiters) {
        if (system) system->Emit(1);
    }
}

void GunSFX::Emit(const engine::Vec3& position, const engine::Vec3& direction) {
    // One flash serves every gun in the city: a gangster's shot a street away while the hero's flash still burns
    // takes a copy, rather than putting the hero's out or dragging it to the gangster's muzzle.
    GunSFX& flash = Unlit();
    Place(flash.Owner(), position, direction);
    // The overload without arguments fires the chosen flash as it stands, so a copy does not go
    // looking for copies of its own.
    flash.Emit();
}

// Only particles simulated in local space count, because they move with the object and would be
// dragged along to the next muzzle. World-space ones stay where they were emitted, so they do not
// keep the flash from being moved.
bool GunSFX::Burning() const {
    for (const auto& system : useParticles ? particles : emmiters) {
        if (system && system->Space == engine::SimulationSpace::Local && !system->Particles().empty()) return true;
    }
    return false;
}

// Tries this flash, then a copy that has gone out, then a new copy. When eight copies are held and
// none is free, or the new object has no GunSFX, it returns this flash, burning or not, so the
// caller always has one to fire.
GunSFX& GunSFX::Unlit() {
    if (!Burning()) return *this;
    for (const auto& spare : spares) {
        if (spare && !spare->Burning()) return *spare;
    }
    // As many as guns fire in one flash's life; past that the oldest is taken again.
    if (spares.size() >= kSpareFlashes) return *this;
    GunSFX* copy = World().Instantiate(Owner(), Owner().Parent()).Get<GunSFX>();
    if (!copy) return *this;
    // Stopped before it is handed out, so that it shows nothing until Emit fires it.
    copy->Stop();
    spares.emplace_back(copy);
    return *copy;
}

void GunSFX::Stop() {
    for (const auto& system : useParticles ? particles : emmiters) {
        if (system) system->Stop();
    }
}

TraceSFX* TraceSFX::Instance() {
    return Instances::Find<TraceSFX>();
}

void TraceSFX::OnCreate() {
    Instances::Register(*this);
    Collect(Owner(), emmiters);
}

void TraceSFX::OnDestroy() {
    Instances::Unregister(*this);
}

// One emitter serves all traces and is simply moved, with no copies made as there are for muzzle
// flashes.
void TraceSFX::Emit(const engine::Vec3& position, const engine::Vec3& direction) {
    Place(Owner(), position, direction);
    for (const auto& system : emmiters) {
        if (system) system->Emit(1);
    }
}

void GunShotsSFX::Describe(engine::Fields<GunShotsSFX>& fields) {
    fields.Add("type", &GunShotsSFX::type);
    fields.Add("sfx", &GunShotsSFX::sfx);
}

void WeaponManager::Describe(engine::Fields<WeaponManager>& fields) {
    fields.Add("GunShotSfx", &WeaponManager::GunShotSfx);
    fields.Add("LaserShotSfx", &WeaponManager::LaserShotSfx);
    fields.Add("AlternativeLaserShotSfx", &WeaponManager::AlternativeLaserShotSfx);
    fields.Add("DoFlash", &WeaponManager::DoFlash);
    fields.Add("FlashDuration", &WeaponManager::FlashDuration);
    fields.Add("GunShotsByType", &WeaponManager::GunShotsByType);
    fields.Add("chooseWeaponPanel", &WeaponManager::chooseWeaponPanel);
    fields.Operation("CloseWeaponPanel", &WeaponManager::CloseWeaponPanel);
}

WeaponManager* WeaponManager::Instance() {
    return Instances::Find<WeaponManager>();
}

void WeaponManager::OnCreate() {
    Instances::Register(*this);
}

void WeaponManager::OnDestroy() {
    Instances::Unregister(*this);
}

void WeaponManager::OnStart() {
    for (const GunShotsSFX& shot : GunShotsByType) {
        if (!shot.sfx) continue;
        // The first entry of a type wins; a later one is logged and neither replaces it nor fills
        // the pool.
        if (sfxDictionary.contains(shot.type)) {
            engine::LogError("Muzzle flash {} is listed twice", engine::EnumName(shot.type));
            continue;
        }
        sfxDictionary[shot.type] = shot.sfx;
        if (PoolManager* pool = Instances::Find<PoolManager>()) pool->InitPoolingPrefab(*shot.sfx, kPrefilledFlashes);
    }
}

void WeaponManager::OnFrame() {
    if (!DoFlash || !isFlashing) return;
    flashTimeout -= World().Time().Delta();
    if (flashTimeout < 0) isFlashing = false;
}

// Only the two laser types have flashes of their own here. The rest, None and the launcher types
// included, get the gun flash. The result is null when that slot is unset.
GunSFX* WeaponManager::GetShotSFX(ShotSFXType type) const {
    switch (type) {
        case ShotSFXType::AlternativeLaser: return AlternativeLaserShotSfx.Get();
        case ShotSFXType::Laser: return LaserShotSfx.Get();
        default: return GunShotSfx.Get();
    }
}

void WeaponManager::StartShootSFX(const engine::Object& parent, ShotSFXType type) {
    flashTimeout = FlashDuration;
    isFlashing = true;
    // Only the muzzle's pose at this moment is used: the flash is not attached to the gun and does
    // not follow it.
    if (GunSFX* flash = GetShotSFX(type)) flash->Emit(parent.Position(), parent.Forward());
}

// Reads the dictionary that OnStart fills, so before then each type gives null. Null also comes
// back without a pool or when the copy has no GunSFX. Nothing in this class returns the copy to
// the pool; that is left to whoever receives it.
GunSFX* WeaponManager::CreateShotSFX(ShotSFXType type) {
    engine::LogInfo("CreateShotSFX > Type:{}", engine::EnumName(type));
    const auto found = sfxDictionary.find(type);
    if (found == sfxDictionary.end()) return nullptr;
    PoolManager* pool = Instances::Find<PoolManager>();
    engine::Object* copy = pool ? pool->GetFromPool(*found->second, Position(), Rotation()) : nullptr;
    return copy ? copy->Get<GunSFX>() : nullptr;
}

void WeaponManager::StartTraceSfx(const engine::Object& parent, const engine::Vec3& shootDirection,
                                  float /*traceLength*/) {
    // Placed at the parent but turned along the shot, which need not match the parent's own
    // forward.
    if (TraceSFX* trace = TraceSFX::Instance()) trace->Emit(parent.Position(), shootDirection);
}

// Puts the three shared flashes back under this manager's object. Copies they made earlier keep
// their parent, while later ones are created here, since a copy goes under its flash's current
// parent.
void WeaponManager::ResetShootSFX() {
    isFlashing = false;
    for (GunSFX* flash : {GunShotSfx.Get(), LaserShotSfx.Get(), AlternativeLaserShotSfx.Get()}) {
        if (flash) flash->Owner().SetParent(&Owner());
    }
}

void WeaponManager::CloseWeaponPanel() {
    if (chooseWeaponPanel) chooseWeaponPanel->SetActive(false);
    // Resumes the game even when no panel is assigned.
    if (UIGame* game = UIGame::Instance()) game->Resume();
}

void LaserTracer::Describe(engine::Fields<LaserTracer>& fields) {
    fields.Add("LaserPrefab", &LaserTracer::LaserPrefab);
    fields.Add("SegmentLength", &LaserTracer::SegmentLength);
    fields.Add("LaserScatter", &LaserTracer::LaserScatter);
    fields.Add("LifeTime", &LaserTracer::LifeTime);
}

void LaserTracer::OnCreate() {
    currentRangedWeapon = Get<RangedWeapon>();
    if (currentRangedWeapon) currentRangedWeapon->AfterAttackEvent.Add(this, &LaserTracer::AttackEvent);
}

// ShootLaser is virtual, so this one handler also draws both beams of FireEyesTracer. The time is
// set on each attack and is shared by the beams.
void LaserTracer::AttackEvent(Weapon& /*weapon*/) {
    ShootLaser();
    lastLaserTime = World().Time().Now();
}

void LaserTracer::ShootLaser() {
    if (!IsActiveAndEnabled() || !currentRangedWeapon || !currentRangedWeapon->Muzzle) return;
    LineFromMuzzle(*currentRangedWeapon->Muzzle, currentLaser);
}

// Takes a line from the pool only when the given slot is empty, then redraws that same line on
// later shots. It reads currentRangedWeapon without a check, so callers must have made sure of it.
// For a muzzle at (0, 1, 0) and a hit at (0, 1, 12), the length is 12 and the direction (0, 0, 1).
void LaserTracer::LineFromMuzzle(const engine::Object& muzzle, engine::Ref<engine::LineRenderer>& line) {
    const RangedWeapon& gun = *currentRangedWeapon;
    if (!line && LaserPrefab) {
        PoolManager* pool = Instances::Find<PoolManager>();
        engine::Object* copy = pool ? pool->GetFromPool(*LaserPrefab, engine::kZero, engine::kIdentity) : nullptr;
        line = copy ? copy->Get<engine::LineRenderer>() : nullptr;
    }
    if (!line) return;
    const float length = LaserLength(muzzle.Position(), gun.LastHitPosition);
    // The shot leaves from the shooter's hold point, not the muzzle: drawn along the shot's own direction the beam
    // would end a hand's breadth beside what it hit, so it is aimed from the muzzle at the hit itself.
    const engine::Vec3 direction = gun.LastHitPosition != engine::kZero && length > 0
                                       ? (gun.LastHitPosition - muzzle.Position()) / length
                                       : gun.LastHitDirectionVector;
    // The points are world positions, so the line must not apply its own object's transform to
    // them.
    line->UseWorldSpace = true;
    line->SetPositions(LaserPoints(muzzle.Position(), direction, length, SegmentLength, muzzle.Right(), muzzle.Up(),
                                   LaserScatter, engine::App().Random()));
}

void LaserTracer::OnFrame() {
    // Removing the points hides the beam but keeps the line out of the pool, ready for the next
    // shot.
    if (currentLaser && World().Time().Now() - lastLaserTime > LifeTime) currentLaser->SetPositionCount(0);
}

void LaserTracer::OnDisable() {
    if (!currentLaser) return;
    // Emptied before it goes back, so the next user of the pooled line does not start with this
    // beam's points. The reference is then dropped, and the next shot takes a line afresh.
    currentLaser->SetPositionCount(0);
    if (PoolManager* pool = Instances::Find<PoolManager>()) pool->ReturnToPool(&currentLaser->Owner());
    currentLaser = nullptr;
}

void FireEyesTracer::ShootLaser() {
    if (!IsActiveAndEnabled()) return;
    // The cast gives null for a missing gun as well as for one of another kind, so it also covers
    // the check that LineFromMuzzle needs.
    auto* eyes = dynamic_cast<FireEyes*>(currentRangedWeapon.Get());
    if (!eyes) return;
    LaserTracer::ShootLaser();
    // The second beam has its own slot and so its own pooled line, with separate jitter, but it
    // aims at the same last hit as the first.
    if (eyes->SecondMuzzle) LineFromMuzzle(*eyes->SecondMuzzle, secondLaser);
}

void FireEyesTracer::OnFrame() {
    if (!secondLaser) return;
    LaserTracer::OnFrame();
    // Measured from the same lastLaserTime as the first beam, so one attack gives both the same
    // lifetime.
    if (World().Time().Now() - lastLaserTime > LifeTime) secondLaser->SetPositionCount(0);
}

void FireEyesTracer::OnDisable() {
    if (!secondLaser) return;
    LaserTracer::OnDisable();
    secondLaser->SetPositionCount(0);
    if (PoolManager* pool = Instances::Find<PoolManager>()) pool->ReturnToPool(&secondLaser->Owner());
    secondLaser = nullptr;
}

}  // namespace game
