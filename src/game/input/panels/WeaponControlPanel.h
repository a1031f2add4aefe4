#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/input/panels/ControlPanel.h"

namespace engine {
class Selectable;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace game {

/// The places on a car where parts and weapons are fitted.
enum class CarPlaceType {
    None = -1,
    Hood = 0,
    Bumper = 1,
    Side = 2,
    Trunk = 3,
    Roof = 4,
    BackBumper = 5,
    FrontGlass = 6,
    BackGlass = 7,
    BackWheelArmor = 8,
    FrontWheelArmor = 9,
};

/// The picture a car weapon's button shows.
enum class WeaponIconType { Mine = 0, Machinegun = 1, Launcher = 2 };

struct WeaponIcons {
    WeaponIconType type = WeaponIconType::Launcher;
    std::shared_ptr<engine::Sprite> icon;

    static void Describe(engine::Fields<WeaponIcons>& fields);
};

/// The controls of one place's weapon.
struct CarWeaponUI {
    CarPlaceType detailType = CarPlaceType::Roof;
    engine::Ref<engine::Object> entry;           ///< shown while the place has a weapon
    engine::Ref<engine::Selectable> fireButton;  ///< a button's click, or the gun itself, calls `Shoot`
    engine::Ref<engine::Image> reloadIndicator;
    engine::Ref<engine::Text> ammoText;
    engine::Ref<engine::Image> weaponIconIndicator;
    engine::Ref<engine::Image> overheatIndicator;
    engine::Ref<engine::Image> iconForWeapon;

    static void Describe(engine::Fields<CarWeaponUI>& fields);
};

/// What the car-weapon controller tells the panel of the weapon at a place.
struct CarWeaponState {
    CarPlaceType place = CarPlaceType::None;
    WeaponIconType icon = WeaponIconType::Launcher;
    bool overheats = false;  ///< a machine gun that heats up: its heat bar shows
    float attackDelay = 0;   ///< seconds between shots; above 0 the reload indicator runs after a shot
};

/// The car's panel, also of armed cars: its sticks and pads, and an entry of fire button, reload and heat indicators
/// and ammunition for each weapon place.
class WeaponControlPanel : public ControlPanel {
public:
    static constexpr engine::Color activeColor{1, 1, 1, 1};
    static constexpr engine::Color overheatedColor{1, 0.92f, 0, 0.75f};

    std::vector<WeaponIcons> weaponIcons;
    std::vector<CarWeaponUI> WeaponUI;
    engine::Ref<engine::Object> CarWeaponOverheatPanel;

    static void Describe(engine::Fields<WeaponControlPanel>& fields);

    /// Indexes the entries by place and the icons by type (the first of a type wins); the fire buttons shoot.
    void Init();
    /// Shows the entries of the places that have a weapon, with the weapon's icon and, for machine guns, heat.
    void SetWeaponState(const std::vector<CarWeaponState>& weapons);
    void SetAmmo(CarPlaceType detailType, const std::string& ammoStr);
    /// After a shot from a place whose weapon reloads, its indicator runs down from full.
    void Shoot(CarPlaceType type);
    void SetOverheatForWeapon(CarPlaceType place, float rate, bool isOverheated);
    void SetOverheatPanel(bool active);

    /// Its sticks and pads go on with it; closing also hides every weapon's entry.
    void OnOpen() override;
    void OnClose() override;
    bool IsEnabled() const { return isEnabled; }

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    CarWeaponUI* EntryAt(CarPlaceType place);

    std::vector<engine::Ref<Joystick>> joysticks;
    std::vector<engine::Ref<JoyPad>> joyPads;
    bool found = false;
    bool isEnabled = false;
    bool initialised = false;
    std::map<CarPlaceType, CarWeaponState> weaponsByPlace;
    std::map<CarPlaceType, size_t> entryByPlace;
    std::map<WeaponIconType, std::shared_ptr<engine::Sprite>> spriteByType;
};

}  // namespace game
