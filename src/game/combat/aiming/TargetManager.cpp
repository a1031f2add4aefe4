/*
 * Turns the crosshair's place on screen into shots and moves the crosshair towards what it could
 * hit. The ShootFromCamera overloads find an aim point with the camera's ray, then they, ShootAt
 * and ShootFromAt all end in CastWithRay, which overwrites the one `castResult` that callers get
 * by reference. Apart from that, OnStep drives SlowUpdate, which picks `AutoAimTarget`; each frame
 * UpdateCrosshair turns that into `crosshairImagePosition`, and OnFrame glides `ropeAimPosition`
 * and the image after it. The crosshair half runs only once OnStart has found both the image and
 * its rest point; the casts do not depend on it.
 */
#include "game/combat/aiming/TargetManager.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/scene/Camera.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Selectable.h"
#include "game/camera/CameraManager.h"
#include "game/camera/MultiCamera.h"
#include "game/combat/HitEntity.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/foundation/Instances.h"
#include "game/foundation/save/BaseProfile.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/vehicles/VehicleStatus.h"

namespace game {

REGISTER_TYPE(TargetManager);

namespace {

constexpr float kDefaultFarClip = 450;
constexpr engine::Color kEnemyRed{1, 0, 0};

engine::Physics& Physics() {
    return engine::App().State<engine::Physics>();
}

/// The nearest hit of a ray that is none of the `shooter`'s own (`IsShootersOwn`): the camera looks past the hero's
/// back, and a shot through a car's glass past the seat he sits in.
std::optional<engine::RaycastHit> FirstHitPast(const engine::Ray& ray, float distance, engine::LayerMask mask,
                                               engine::QueryTriggers triggers, const HitEntity* shooter) {
    // Compares distances itself, so the result does not depend on the order in which the hits
    // come.
    std::optional<engine::RaycastHit> best;
    for (const engine::RaycastHit& hit : Physics().RaycastAll(ray, distance, {.Mask = mask, .Triggers = triggers})) {
        if (!hit.Collider || IsShootersOwn(shooter, *hit.Collider)) continue;
        if (!best || hit.Distance < best->Distance) best = hit;
    }
    return best;
}

// A null object, or one without a Rect, gives the screen's origin, not its middle.
engine::Vec2 ScreenCentre(const engine::Object* object) {
    const auto* rect = object ? object->Get<engine::Rect>() : nullptr;
    return rect ? rect->ScreenBounds().Center() : engine::Vec2{0, 0};
}

}  // namespace

// Neutral counts as Enemy too, which matters in CastWithRay, where an unknown relation is taken as
// Neutral.
TargetType TargetTypeOfRelation(Relations relation) {
    return relation == Relations::Friendly ? TargetType::Default : TargetType::Enemy;
}

// The muzzle's height and forward reach are dropped: a muzzle at {0.3, 1.4, 0.8} with hold height
// 1 gives {0.3, 1, 0}.
engine::Vec3 HumanoidShotOrigin(const engine::Vec3& muzzleLocal, float holdHeight) {
    return {muzzleLocal.x, holdHeight, 0};
}

// `UseAutoAim` is not among the fields, since LoadAutoAim takes it from the profile. ChangeAutoAim
// is listed as an operation so that it can be bound by name.
void TargetManager::Describe(engine::Fields<TargetManager>& fields) {
    fields.Add("AimingLayerMask", &TargetManager::AimingLayerMask);
    fields.Add("ShootingLayerMask", &TargetManager::ShootingLayerMask);
    fields.Add("weaponsWithoutAim", &TargetManager::weaponsWithoutAim);
    fields.Add("HideCrosshair", &TargetManager::HideCrosshair);
    fields.Add("CrosshairImage", &TargetManager::CrosshairImage);
    fields.Add("CarCrosshairImage", &TargetManager::CarCrosshairImage);
    fields.Add("CrosshairColor", &TargetManager::CrosshairColor);
    fields.Add("CrosshairStart", &TargetManager::CrosshairStart);
    fields.Add("autoAimPositioningSpeed", &TargetManager::autoAimPositioningSpeed);
    fields.Add("aimingUpdateRate", &TargetManager::aimingUpdateRate);
    fields.Add("AutoAimToggle", &TargetManager::AutoAimToggle);
    fields.Add("MoveCrosshair", &TargetManager::MoveCrosshair);
    fields.Add("ColorCrosshair", &TargetManager::ColorCrosshair);
    fields.Add("Camera", &TargetManager::Camera);
    fields.Add("HumanoidWeaponHoldPosition", &TargetManager::HumanoidWeaponHoldPosition);
    fields.Operation("ChangeAutoAim", &TargetManager::ChangeAutoAim);
}

TargetManager* TargetManager::Instance() {
    return Instances::Find<TargetManager>();
}

void TargetManager::OnCreate() {
    Instances::Register(*this);
    // A negative layer makes PierceVehicle give up at once.
    characterLayer = engine::LayerNamed("Character");
}

void TargetManager::OnDestroy() {
    Instances::Unregister(*this);
}

void TargetManager::OnStart() {
    if (PlayerManager* players = PlayerManager::Instance()) player = players->Player.Get();
    if (!Camera) {
        if (CameraManager* cameras = CameraManager::Instance())
            Camera = cameras->CameraStack ? cameras->CameraStack.Get() : cameras->Get<MultiCamera>();
    }
    // Either early return leaves `working` false and `slowUpdateProc` empty, so OnFrame and OnStep
    // do nothing and the stored setting is not loaded.
    if (!CrosshairImage) {
        engine::LogWarning("Crosshair Image is not set!");
        UseAutoAim = false;
        return;
    }
    if (!CrosshairStart) {
        UseAutoAim = false;
        return;
    }
    working = true;
    // Both positions start at the rest point, so the first frames have no distance to glide.
    crosshairImagePosition = RestPoint();
    ropeAimPosition = crosshairImagePosition;
    slowUpdateProc.emplace([this] { SlowUpdate(); }, aimingUpdateRate);
    LoadAutoAim();
}

float TargetManager::FarClip() const {
    // Before any of its cameras is live it sees nothing, which must not make a gun reach nowhere.
    const float far = Camera ? Camera->farClipPlane() : 0;
    return far > 0 ? far : kDefaultFarClip;
}

engine::Vec2 TargetManager::RestPoint() const {
    return ScreenCentre(CrosshairStart.Get());
}

engine::Vec2 TargetManager::CurrCrosshairPosition() const {
    return CrosshairImage ? ScreenCentre(&CrosshairImage->Owner()) : RestPoint();
}

// `autoAimOffset` is kept in the target's axes and turned into world axes on each call, so the
// aimed spot follows the target as it turns between two probes. The result is an offset to add to
// the target's position, not a point.
engine::Vec3 TargetManager::TargetLocalOffset() const {
    if (!AutoAimTarget) return engine::kZero;
    const engine::Object& target = *AutoAimTarget;
    return target.Right() * autoAimOffset.x + target.Up() * autoAimOffset.y + target.Forward() * autoAimOffset.z;
}

const CastResult& TargetManager::CastWithRay(HitEntity* owner, const engine::Ray& ray, float maxDistance) {
    if (maxDistance <= 0) maxDistance = FarClip();
    const engine::Vec3 direction = engine::Normalized(ray.Direction);
    // The whole result is replaced before the cast, so nothing of the previous shot survives a
    // miss. From the origin along {0, 0, 2} with a maximum of 100, the direction becomes {0, 0,
    // 1}, the hit position {0, 0, 100} and the length 100.
    castResult = {.HitPosition = ray.Origin + direction * maxDistance,
                  .TargetType = TargetType::None,
                  .HitVector = direction,
                  .RayLength = maxDistance};
    const auto hit = Physics().Raycast({ray.Origin, direction}, maxDistance,
                                       {.Mask = ShootingLayerMask, .Triggers = engine::QueryTriggers::Ignore});
    if (!hit) return castResult;
    engine::Object& struck = hit->Collider->Owner();
    castResult.TargetObject = &struck;
    castResult.TargetType = TargetType::Default;
    castResult.HitPosition = hit->Point;
    castResult.RayLength = engine::Distance(ray.Origin, hit->Point);
    HitEntity* entity = StruckEntity(hit->Collider);
    // What is the shooter's own, his body, the seat he sits in, the vehicle he drives, stops the shot but is no
    // target of his.
    if (!entity || IsShootersOwn(owner, *hit->Collider)) return castResult;
    castResult.HitEntity = entity;
    // A dead entity is still reported in `HitEntity`, but the type stays Default.
    if (entity->IsDead()) return castResult;
    FactionsManager* factions = FactionsManager::Find();
    // Without an owner or a factions manager the relation is Neutral, so a living target then
    // counts as an enemy.
    const Relations relation =
        owner && factions ? factions->GetRelations(owner->Faction, entity->Faction) : Relations::Neutral;
    castResult.TargetType = TargetTypeOfRelation(relation);
    // Runs last, because it starts from the hit position set above and replaces the car in
    // `HitEntity`. A friendly vehicle is not pierced.
    if (castResult.TargetType == TargetType::Enemy && dynamic_cast<VehicleStatus*>(entity))
        PierceVehicle(owner, direction);
    return castResult;
}

void TargetManager::PierceVehicle(const HitEntity* owner, const engine::Vec3& direction) {
    // Whoever sits behind the glass takes the shot instead of the car; the length of the shot stays the car's. A
    // seat's body may be a trigger, kept out of the car's own body.
    if (characterLayer < 0) return;
    const auto behind = FirstHitPast({castResult.HitPosition, direction}, VehiclePierceRange,
                                     engine::MaskOf(characterLayer), engine::QueryTriggers::Hit, owner);
    if (!behind) return;
    HitEntity* person = behind->Collider->Owner().FindInParents<HitEntity>();
    if (!person) return;
    // `TargetObject` and `RayLength` still describe the car: glass struck at 20 metres with the
    // driver 1.5 behind it gives a hit position 21.5 metres out and a length of 20.
    castResult.HitPosition = behind->Point;
    castResult.HitEntity = person;
}

// Works in two casts because the camera and the muzzle are in different places: the first finds
// the point under the crosshair, the second flies from the weapon to it and may strike something
// the camera sees past. `shotDirVector` receives the direction with scatter, which is not
// normalised again. A maximum of zero or less means FarClip.
const CastResult& TargetManager::ShootFromCamera(HitEntity* owner, const engine::Vec3& scatterVector,
                                                 engine::Vec3& shotDirVector, float maxShotDistance,
                                                 RangedWeapon* customWeapon, bool humanoidShoot) {
    if (maxShotDistance <= 0) maxShotDistance = FarClip();
    RangedWeapon* weapon = customWeapon;
    if (!weapon) {
        PlayerManager* players = PlayerManager::Instance();
        // The body in play: after a swap the first body's gun is put away.
        WeaponController* weapons = players ? players->WeaponController.Get() : nullptr;
        // Null when the weapon in hand is not a ranged one; the shot then starts at the camera
        // ray's origin.
        weapon = weapons ? dynamic_cast<RangedWeapon*>(weapons->CurrentWeapon()) : nullptr;
    }
    const engine::Ray aim = Camera ? Camera->ScreenPointToRay(CurrCrosshairPosition())
                                   : engine::Ray{weapon ? weapon->MuzzlePosition() : engine::kZero, engine::kForward};
    // The aim point is the first thing the crosshair covers beyond the shooter: the camera's ray may pass through
    // his own body on its way, or through a leaf or a lamp between the camera and him, which he would not hit.
    const engine::Vec3 direction0 = engine::Normalized(aim.Direction);
    // Depth is measured along the camera's ray. With the shooter 4 metres ahead of the camera, a
    // leaf at 3 is skipped and a wall at 6 becomes the aim point. Without an owner the depth is 0.
    const float shooterDepth = owner ? engine::Dot(owner->Position() - aim.Origin, direction0) : 0.0f;
    // Open sky leaves this far point in place, so the shot still has a direction.
    engine::Vec3 aimPoint = aim.Origin + direction0 * FarClip();
    for (const engine::RaycastHit& hit :
         Physics().RaycastAll(aim, FarClip(), {.Mask = ShootingLayerMask, .Triggers = engine::QueryTriggers::Ignore})) {
        if (engine::Dot(hit.Point - aim.Origin, direction0) < shooterDepth) continue;
        if (!hit.Collider || IsShootersOwn(owner, *hit.Collider)) continue;
        aimPoint = hit.Point;
        break;
    }

    engine::Vec3 start = weapon ? weapon->MuzzlePosition() : aim.Origin;
    if (humanoidShoot && owner && weapon) {
        const engine::Object& body = owner->Owner();
        const engine::Vec3 local = body.InverseTransformPoint(weapon->MuzzlePosition());
        // Goes through the body's own frame, so the sideways offset stays at the gun's side
        // whichever way the shooter faces.
        start = body.TransformPoint(HumanoidShotOrigin(local, HumanoidWeaponHoldPosition.y));
    }
    engine::Vec3 direction = engine::Normalized(aimPoint - start);
    // A negative dot product means the aim point lies more than 90 degrees off the barrel, as when
    // it is closer than the muzzle; the shot then goes along the camera's view instead of
    // backwards.
    if (weapon && !weapon->IgnoreMuzzleDirection && engine::Dot(direction, weapon->MuzzleForward()) < 0)
        direction = Camera ? Camera->Forward() : weapon->MuzzleForward();
    // Added to a unit direction, so scatter acts as a slope: 0.05 sideways turns the shot by about
    // 2.9 degrees. CastWithRay normalises the sum.
    direction += scatterVector;
    shotDirVector = direction;
    return CastWithRay(owner, {start, direction}, maxShotDistance);
}

const CastResult& TargetManager::ShootFromCamera(RangedWeapon* customWeapon) {
    engine::Vec3 unused;
    // With no weapon given, the call has no owner and no scatter, its reach of 0 becomes FarClip,
    // and the weapon is looked up from the player.
    if (!customWeapon) return ShootFromCamera(nullptr, engine::kZero, unused, 0, nullptr, false);
    return ShootFromCamera(customWeapon->WeaponOwner(), customWeapon->ScatterVector(), unused,
                           customWeapon->AttackDistance, customWeapon, false);
}

const CastResult& TargetManager::ShootFromCamera(HitEntity* owner, const engine::Vec3& scatterVector,
                                                 RangedWeapon* customWeapon) {
    engine::Vec3 unused;
    return ShootFromCamera(owner, scatterVector, unused, customWeapon ? customWeapon->AttackDistance : 0, customWeapon,
                           false);
}

const CastResult& TargetManager::ShootAt(HitEntity& owner, const engine::Vec3& direction, float maxShootDistance) {
    // The hold position is added in world axes and does not turn with the owner; at its default of
    // {0, 1, 0} that makes no difference.
    return CastWithRay(&owner, {owner.Position() + HumanoidWeaponHoldPosition, direction}, maxShootDistance);
}

const CastResult& TargetManager::ShootFromAt(HitEntity* owner, const engine::Vec3& fromPos,
                                             const engine::Vec3& direction, float maxShootDistance) {
    return CastWithRay(owner, {fromPos, direction}, maxShootDistance);
}

engine::Ray TargetManager::GetCameraScreenPointToRay() const {
    if (Camera) return Camera->ScreenPointToRay(RestPoint());
    return {Position(), Forward()};
}

void TargetManager::SlowUpdate() {
    // Cleared first, so each early return below means there is no target until the next probe.
    AutoAimTarget = nullptr;
    if (!IsActiveAndEnabled() || !Camera) return;
    // Asked each time: the body in play changes with a swap, and may not be known at the start.
    if (PlayerManager* players = PlayerManager::Instance()) player = players->Player.Get();
    // Probes through the rest point, not through the moving crosshair, which would otherwise
    // follow its target and keep finding it. The nearest hit decides: a wall in the mask hides
    // whoever stands behind it.
    const auto hit = FirstHitPast(Camera->ScreenPointToRay(RestPoint()), FarClip(), AimingLayerMask,
                                  engine::QueryTriggers::Ignore, player.Get());
    if (!hit) return;
    // Searching upwards lets a hit on a limb's collider count for the entity that owns it.
    HitEntity* entity = hit->Collider->Owner().FindInParents<HitEntity>();
    if (!entity || entity->IsDead() || entity == player.Get()) return;
    AutoAimTarget = &entity->Owner();
    // Stored in the target's axes; TargetLocalOffset turns it back.
    autoAimOffset = entity->Owner().InverseTransformDirection(entity->NPCShootVectorOffset());
}

void TargetManager::OnStep() {
    if (slowUpdateProc) slowUpdateProc->ProceedOnFixedUpdate();
}

void TargetManager::OnFrame() {
    if (!working) return;
    // The share of the remaining way covered this frame: speed 1 at 0.02 seconds moves 2 of 100
    // pixels. The clamp keeps a long frame from overshooting.
    const float t = std::clamp(autoAimPositioningSpeed * World().Time().Delta(), 0.0f, 1.0f);
    ropeAimPosition += (crosshairImagePosition - ropeAimPosition) * t;
    if (UseAutoAim && CrosshairImage) {
        if (auto* rect = CrosshairImage->Owner().Get<engine::Rect>()) {
            const engine::Vec2 now = ScreenCentre(&CrosshairImage->Owner());
            // Both points go through FromScreen, so the shift is in the rect's units rather than
            // in pixels. A rect with no width on screen is left alone.
            if (rect->ScreenBounds().Width() > 0)
                rect->Shift(rect->FromScreen(ropeAimPosition) - rect->FromScreen(now));
        }
    }
    // Comes after the glide, so the image moves towards the goal set on the previous frame.
    UpdateCrosshair();
}

void TargetManager::UpdateCrosshair() {
    // Returns before the goal is updated, so `crosshairImagePosition` keeps its last value while
    // hidden.
    if (HideCrosshair) {
        if (CrosshairImage && CrosshairImage->Enabled()) CrosshairImage->SetEnabled(false);
        if (CarCrosshairImage) CarCrosshairImage->SetEnabled(false);
        return;
    }
    if (CrosshairImage) CrosshairImage->SetEnabled(true);
    if (CarCrosshairImage) CarCrosshairImage->SetEnabled(true);
    if (!AutoAimTarget) {
        crosshairImagePosition = RestPoint();
        PaintCrosshair(CrosshairColor);
        return;
    }
    if (MoveCrosshair && Camera) {
        const engine::Vec3 screen = Camera->WorldToScreenPoint(AutoAimTarget->Position() + TargetLocalOffset());
        crosshairImagePosition = {screen.x, screen.y};
    } else {
        crosshairImagePosition = RestPoint();
    }
    // SlowUpdate finds targets with auto aim off as well, so the setting has to be checked here
    // for the crosshair to keep its plain colour.
    PaintCrosshair(ColorCrosshair && UseAutoAim ? kEnemyRed : CrosshairColor);
}

void TargetManager::PaintCrosshair(const engine::Color& colour) {
    // The main image's colour stands for all the parts, so the children are walked only when it
    // changes.
    if (!CrosshairImage || CrosshairImage->Colour == colour) return;
    CrosshairImage->Colour = colour;
    // The ring round the dot reddens with it, each part keeping its own see-through: over a red shirt the dot alone
    // would vanish rather than redden.
    for (engine::Image* part : CrosshairImage->Owner().FindAllInChildren<engine::Image>(true))
        if (part != CrosshairImage.Get()) part->Colour = colour.WithAlpha(part->Colour.a);
}

void TargetManager::ChangeAutoAim() {
    UseAutoAim = !UseAutoAim;
    if (AutoAimToggle) AutoAimToggle->SetIsOnSilently(UseAutoAim);
    if (CrosshairImage && CrosshairStart) {
        // Puts the image back at the rest point at once. This matters when switching off, since
        // OnFrame then no longer moves it and it would stay where the last target was.
        if (auto* rect = CrosshairImage->Owner().Get<engine::Rect>(); rect && rect->ScreenBounds().Width() > 0)
            rect->Shift(rect->FromScreen(RestPoint()) - rect->FromScreen(CurrCrosshairPosition()));
    }
    // The glide restarts from rest too, or switching on again would make the image jump to the old
    // place.
    ropeAimPosition = RestPoint();
    SaveAutoAim();
}

// Uses the same key as LoadAutoAim; changing one without the other would lose the player's choice.
void TargetManager::SaveAutoAim() const {
    BaseProfile::StoreValue(UseAutoAim, AutoAimKey);
}

void TargetManager::LoadAutoAim() {
    UseAutoAim = BaseProfile::ResolveValue<bool>(AutoAimKey, true);
    // Silently: the toggle's handler is `ChangeAutoAim`, which would flip the setting and set the toggle again.
    if (AutoAimToggle) AutoAimToggle->SetIsOnSilently(UseAutoAim);
}

}  // namespace game
