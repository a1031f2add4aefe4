#pragma once

#include "engine/core/Enum.h"

namespace game {

/// An item's kind, as the shop and the equipping code switch on it.
enum class ItemsTypes {
    None = -1,
    Weapon = 0,
    PatronContainer = 1,  ///< an ammunition pack
    Clothes = 2,
    Accessory = 3,
    Ability = 4,
    Pack = 5,
    Bonus = 6,
    PowerUp = 7,
    Vehicle = 8,
    Money = 9,
    Property = 10,
    HealthKit = 11,
    BodyArmor = 12,
};

/// The places on the body that clothes and accessories occupy.
enum class SkinSlot {
    None = -100,
    Head = 0,
    Face = 1,
    Body = 2,
    Arms = 3,
    Forearms = 4,
    Hands = 5,
    Thighs = 6,
    Shins = 7,
    Foots = 8,
    ExternalBody = 9,
    ExternalFoots = 10,
    ExternalForearms = 11,
    AdditionalArmor = 12,
    Hat = 100,
    Glass = 101,
    Mask = 102,
    LeftBracelet = 103,
    RightBracelet = 104,
    LeftHuckle = 105,
    RightHuckle = 106,
    LeftPalm = 107,
    RightPalm = 108,
    LeftToe = 109,
    RightToe = 110,
    Belt = 200,
    Medallion = 201,
};

enum class BonusTypes { VIP = 0, Money = 1, WeaponSlot = 2, EXP = 3 };

/// The catalogue's weapon names; kills are credited to them.
enum class WeaponNameList {
    SuperKick = -11,
    Ability = -10,
    Any = -2,
    None = -1,
    Fists = 0,
    Pistol = 1,
    Revolver = 2,
    Smg = 3,
    AssaultRifle = 4,
    Shotgun = 5,
    SniperRifle = 6,
    Minigun = 7,
    RocketLauncher = 8,
    GrenadeLauncher = 9,
    EnergyRifle = 10,
    Bat = 11,
    Knife = 12,
    Axe = 13,
    Katana = 14,
    IncendiaryLauncher = 15,
    HomingLauncher = 16,
    PulsePistol = 17,
    FireEyes = 18,
    Mines = 19,
};

/// Where the shop's preview room puts its camera for an item.
enum class PreviewCameraPositions {
    Counter = 0,
    Wardrobe = 1,
    Weaponry = 2,
    Garage = 3,
    WardrobeHead = 4,
    WardrobeLegs = 5,
    GarageRobot = 6,
    CounterHigh = 7,
    CarHood = 100,
    CarRoof = 101,
    CarTrunk = 102,
    CarBumper = 103,
    CarBackBumper = 104,
    CarFrontSide = 105,
    CarBackSide = 106,
};

/// Where the preview room's dummy stands.
enum class PreviewDummyPositions { None = 0, Wardrobe = 1, Weaponry = 2, Garage = 3 };

/// Where the preview room lays the item itself.
enum class PreviewItemPositions { None = 0, Counter = 1, Garage = 2 };

/// The dummy's pose while it shows an item.
enum class PreviewAnimType {
    None = -1,
    Idle = 0,
    Rifle = 1,
    Pistol = 2,
    Melee = 3,
    Shotgun = 4,
    Minigun = 5,
    RPG = 6,
    Braslet = 7,
    Body = 8,
    Hands = 9,
    Legs = 10,
    Knife = 11,
    BaseBoll = 12,
    ShowMeThatShit = 13,
    AXE = 14,
    IronFly = 15,
    ShootRope = 16,
    SuperLanding = 17,
    ClimbWalls = 18,
    SuperKick = 19,
};

}  // namespace game

template <>
inline constexpr std::pair<int, int> engine::kEnumRange<game::SkinSlot>{-100, 201};
template <>
inline constexpr std::pair<int, int> engine::kEnumRange<game::WeaponNameList>{-11, 63};
template <>
inline constexpr std::pair<int, int> engine::kEnumRange<game::PreviewCameraPositions>{0, 106};
