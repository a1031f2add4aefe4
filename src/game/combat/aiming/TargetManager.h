#pragma once

#include <optional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "game/economy/items/ItemsTypes.h"
#include "game/foundation/timers/SlowUpdateProc.h"
#include "game/npc/factions/Faction.h"

namespace engine {
class Image;
class Toggle;
}  // namespace engine

namespace game {

class HitEntity;
class MultiCamera;
class Player;
class RangedWeapon;

enum class TargetType { Enemy = 0, Default = 1, UseObject = 2, None = 3 };

/// What a cast found. One object serves every cast: read it at once, never hold on to it.
struct CastResult {
    engine::Ref<engine::Object> TargetObject;
    engine::Vec3 HitPosition = engine::kZero;  ///< the end of the ray when nothing was hit
    game::TargetType TargetType = game::TargetType::None;
    engine::Ref<game::HitEntity> HitEntity;  ///< may be set when the type is Default (the dead, friends)
    engine::Vec3 HitVector = engine::kZero;
    float RayLength = 0;  ///< metres to the hit point; the maximum when nothing was hit
};

/// Whether a hit on an entity of `victim` faction by `shooter` counts as an enemy's: only friends are spared.
TargetType TargetTypeOfRelation(Relations relation);

/// Where the player's shot leaves from: at hold height straight above the shooter's origin, offset sideways like
/// the gun. `muzzleLocal` is the muzzle in the shooter's frame.
engine::Vec3 HumanoidShotOrigin(const engine::Vec3& muzzleLocal, float holdHeight);

/// The one hit-scan service and the owner of the crosshair. It casts from the camera through the crosshair to
/// find the aim point, casts again from the weapon to it with the weapon's scatter, and fills the shared result;
/// twice a second it looks for a living target under the crosshair's rest point, and the crosshair glides to it
/// and reddens. Friends under a shot are reported but are not enemies, and callers damage only enemies.
class TargetManager : public engine::Component {
public:
    static constexpr float VehiclePierceRange = 4;  ///< metres behind a car's glass where its people are hit
    static constexpr const char* AutoAimKey = "AutoAim";

    engine::LayerSet AimingLayerMask;
    engine::LayerSet ShootingLayerMask;
    WeaponNameList weaponsWithoutAim = WeaponNameList::None;  ///< kept for the designer; nothing reads it yet
    bool HideCrosshair = false;
    engine::Ref<engine::Image> CrosshairImage;
    engine::Ref<engine::Image> CarCrosshairImage;
    engine::Color CrosshairColor = engine::kWhite;
    engine::Ref<engine::Object> CrosshairStart;  ///< the crosshair's rest point on screen
    float autoAimPositioningSpeed = 1;
    float aimingUpdateRate = 0.5f;  ///< seconds between probes
    bool UseAutoAim = true;
    engine::Ref<engine::Toggle> AutoAimToggle;
    bool MoveCrosshair = true;
    bool ColorCrosshair = true;
    engine::Ref<engine::Object> AutoAimTarget;
    engine::Ref<game::MultiCamera> Camera;
    engine::Vec3 HumanoidWeaponHoldPosition{0, 1, 0};

    static void Describe(engine::Fields<TargetManager>& fields);

    /// The registered one, else the first in the loaded scenes, else null.
    static TargetManager* Instance();

    /// A hit-scan along `ray` by `owner`; what it strikes of his own (`IsShootersOwn`) is no target.
    const CastResult& CastWithRay(HitEntity* owner, const engine::Ray& ray, float maxDistance);
    const CastResult& ShootFromCamera(HitEntity* owner, const engine::Vec3& scatterVector, engine::Vec3& shotDirVector,
                                      float maxShotDistance, RangedWeapon* customWeapon, bool humanoidShoot);
    const CastResult& ShootFromCamera(RangedWeapon* customWeapon);
    const CastResult& ShootFromCamera(HitEntity* owner, const engine::Vec3& scatterVector, RangedWeapon* customWeapon);
    const CastResult& ShootAt(HitEntity& owner, const engine::Vec3& direction, float maxShootDistance);
    const CastResult& ShootFromAt(HitEntity* owner, const engine::Vec3& fromPos, const engine::Vec3& direction,
                                  float maxShootDistance);
    /// The camera ray through the rest point; vehicle turrets aim along it.
    engine::Ray GetCameraScreenPointToRay() const;

    void UpdateCrosshair();
    /// The crosshair and the images on it in `colour`.
    void PaintCrosshair(const engine::Color& colour);
    void ChangeAutoAim();
    void SaveAutoAim() const;
    /// Shows the stored setting on the toggle without raising its change.
    void LoadAutoAim();

    engine::Vec3 TargetLocalOffset() const;
    engine::Vec2 CurrCrosshairPosition() const;
    const CastResult& LastCast() const { return castResult; }
    /// As far as the aiming camera sees: the reach of a gun that gives none.
    float FarClip() const;

private:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnFrame() override;
    void OnStep() override;
    void SlowUpdate();
    engine::Vec2 RestPoint() const;
    /// The cast hit a hostile car: a person up to `VehiclePierceRange` behind the hit, along `direction`, takes it,
    /// if he is not the shooter himself.
    void PierceVehicle(const HitEntity* owner, const engine::Vec3& direction);

    CastResult castResult;
    int characterLayer = -1;  ///< the people's layer, which the glass pierce looks for
    engine::Vec2 crosshairImagePosition{0, 0};
    engine::Vec2 ropeAimPosition{0, 0};
    engine::Vec3 autoAimOffset = engine::kZero;
    engine::Ref<game::Player> player;
    std::optional<SlowUpdateProc> slowUpdateProc;
    bool working = false;
};

}  // namespace game
