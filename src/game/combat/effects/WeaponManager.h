#pragma once

#include <map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"
#include "game/combat/effects/ShotSFXType.h"

namespace engine {
class LineRenderer;
class ParticleSystem;
class Random;
}  // namespace engine

namespace game {

class RangedWeapon;
class Weapon;

/// The particles of one muzzle flash.
class GunSFX : public engine::Component {
public:
    bool useParticles = false;

    static void Describe(engine::Fields<GunSFX>& fields);

    void Emit();
    /// Flashes at `position` facing `direction`. While it still burns at another gun, a copy of it flashes there.
    void Emit(const engine::Vec3& position, const engine::Vec3& direction);
    void Stop();
    /// Something of it still burns where it was last fired, moving with it.
    bool Burning() const;

private:
    void OnCreate() override;
    /// This flash, or a copy of it that has gone out, for the next shot.
    GunSFX& Unlit();

    std::vector<engine::Ref<engine::ParticleSystem>> emmiters;
    std::vector<engine::Ref<engine::ParticleSystem>> particles;
    std::vector<engine::Ref<GunSFX>> spares;
};

/// The single bullet-trace emitter, moved to each shot.
class TraceSFX : public engine::Component {
public:
    static void Describe(engine::Fields<TraceSFX>&) {}
    static TraceSFX* Instance();

    void Emit(const engine::Vec3& position, const engine::Vec3& direction);

private:
    void OnCreate() override;
    void OnDestroy() override;

    std::vector<engine::Ref<engine::ParticleSystem>> emmiters;
};

/// A flash template for the launchers, by kind.
struct GunShotsSFX {
    ShotSFXType type = ShotSFXType::Gun;
    engine::TemplateRef sfx;

    static void Describe(engine::Fields<GunShotsSFX>& fields);
};

/// The points of a laser line of `length` metres from `from` along `direction`: one every `segmentLength`, each
/// moved sideways by its own jitter (`jitter(k)` gives the right and up offsets of point k), and the end.
std::vector<engine::Vec3> LaserPoints(const engine::Vec3& from, const engine::Vec3& direction, float length,
                                      float segmentLength, const engine::Vec3& right, const engine::Vec3& up,
                                      float scatter, engine::Random& random);
/// How long a laser is: 100 m when the shot ended nowhere, else to where it ended.
float LaserLength(const engine::Vec3& muzzle, const engine::Vec3& lastHitPosition);

/// The visible side of shooting: the shared muzzle flashes, the trace emitter and the launchers' flash templates.
class WeaponManager : public engine::Component {
public:
    static constexpr float TracerDestroyTime = 1;

    engine::Ref<GunSFX> GunShotSfx;
    engine::Ref<GunSFX> LaserShotSfx;
    engine::Ref<GunSFX> AlternativeLaserShotSfx;
    bool DoFlash = true;
    float FlashDuration = 0.1f;  ///< seconds
    std::vector<GunShotsSFX> GunShotsByType;
    engine::Ref<engine::Object> chooseWeaponPanel;

    static void Describe(engine::Fields<WeaponManager>& fields);
    static WeaponManager* Instance();

    GunSFX* GetShotSFX(ShotSFXType type) const;
    void StartShootSFX(const engine::Object& parent, ShotSFXType type);
    /// A pooled copy of the launcher flash of that kind; null when there is none.
    GunSFX* CreateShotSFX(ShotSFXType type);
    void StartTraceSfx(const engine::Object& parent, const engine::Vec3& shootDirection, float traceLength);
    void ResetShootSFX();
    void CloseWeaponPanel();

private:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnFrame() override;

    float flashTimeout = 0;
    bool isFlashing = false;
    std::map<ShotSFXType, engine::TemplateRef> sfxDictionary;
};

/// Draws a jagged laser from its gun's muzzle to where its last pellet ended, for half a second.
class LaserTracer : public engine::Component {
public:
    engine::TemplateRef LaserPrefab;
    float SegmentLength = 5;
    float LaserScatter = 0.2f;
    float LifeTime = 0.5f;

    static void Describe(engine::Fields<LaserTracer>& fields);

    virtual void ShootLaser();
    engine::LineRenderer* CurrentLaser() const { return currentLaser.Get(); }

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDisable() override;
    void AttackEvent(Weapon& weapon);
    void LineFromMuzzle(const engine::Object& muzzle, engine::Ref<engine::LineRenderer>& line);

    engine::Ref<RangedWeapon> currentRangedWeapon;
    engine::Ref<engine::LineRenderer> currentLaser;
    double lastLaserTime = -1e9;
};

/// The laser of a pair of eyes: the first beam from the gun's muzzle, the second from its other eye.
class FireEyesTracer : public LaserTracer {
public:
    static void Describe(engine::Fields<FireEyesTracer>& fields) { fields.Extends<LaserTracer>(); }

    void ShootLaser() override;
    engine::LineRenderer* SecondLaser() const { return secondLaser.Get(); }

protected:
    void OnFrame() override;
    void OnDisable() override;

private:
    engine::Ref<engine::LineRenderer> secondLaser;
};

}  // namespace game
