#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

class RangedCarWeapon;
class VehicleLauncher;
class WeaponControlPanel;

/// The HUD side of a car's guns: which launchers the weapon panel shows, and the screen crosshair that follows the
/// turrets. One in the game scene; the static forms do nothing without it.
class CarWeaponController : public engine::Component {
public:
    using WeaponMap = std::map<RangedCarWeapon*, std::vector<VehicleLauncher*>>;

    bool DebugLog = false;
    engine::Ref<WeaponControlPanel> WeaponPanel;
    engine::Ref<engine::Object> crosshairTransform;

    static void Describe(engine::Fields<CarWeaponController>& fields);
    static CarWeaponController* Instance();

    /// Fills the panel with the launchers of the map; null empties it (the plain cars).
    static void InitWeapons(const WeaponMap* weapons);
    static void DeinitWeapons();
    static void SetUI(bool active);
    /// Whether the screen crosshair follows a turning turret's aim; hidden until it has a place to show.
    static void SetCrosshair(bool shown);
    /// Puts the screen crosshair on a screen point (pixels, with the depth in front of the camera); none, or a point
    /// behind the camera, hides it.
    static void SetCrosshairPosition(const std::optional<engine::Vec3>& screenPoint);
    /// A launcher fired: its place's reload indicator runs.
    static void Shot(VehicleLauncher& launcher);
    /// How many launchers the panel stands for now.
    static size_t ShownLaunchers();

private:
    void OnCreate() override;
    void OnDestroy() override;
    void OnFrame() override;
    void AddWeapons(const WeaponMap* weapons);
    /// The panel's rounds-left text and heat bar of each place.
    void ShowAmmoAndHeat();
    void ClearWeapons();

    std::map<VehicleLauncher*, int> weaponsDictionary;  ///< launcher to its place
    bool crosshairShown = false;
};

}  // namespace game
