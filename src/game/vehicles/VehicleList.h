#pragma once

namespace game {

/// The vehicle models, as the catalogue, quests and achievements name them. The numbers are stored: never renumber.
enum class VehicleList {
    None = 0,
    F80Guard = 1,
    Pregunta = 2,
    Alpine = 3,
    SteelSnake = 4,
    ZBird = 5,
    Arancione = 6,
    SkyRay = 7,
    Razor = 8,
    Bike = 9,
    MamasCar = 10,
    Jeep = 11,
    Van = 12,
    Universal = 13,
    Ambulance = 14,
    Police = 15,
    Helicopter = 16,
    MotoCrosser = 17,
    ShadowFighter = 18,
    RateSpacer = 19,
    Symphony = 20,
    Longcarr = 21,
    OffRoad = 22,
    Taxi = 23,
    Bigfoot = 24,
    Spider = 25,
    Steam = 26,
    Skull = 27,
    NimbusOver9K = 28,
    HoneyBadger = 29,
    SportCoupe = 30,
    Sedan = 31,
    Hardbone = 32,
    OldClassic = 33,
    RoadMoto = 34,
    CountryCross = 35,
    ArmoredBox = 36,
    Lambda = 37,
    Fugattie = 38,
    Reaper = 39,
    RoadMonster = 40,
    OldAmbulance = 41,
};

/// The two doors a car opens for its driver.
enum class VehicleDoor { LeftDoor = 0, RightDoor = 1 };

}  // namespace game
