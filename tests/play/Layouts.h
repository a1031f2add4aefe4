#pragma once

#include <utility>

#include "game/input/panels/ControlsType.h"

namespace game {

/// The control layouts a player meets, on foot, indoors and at the wheel of each kind of vehicle, with the names
/// their pictures and failures go by.
inline constexpr std::pair<ControlsType, const char*> kPlayedLayouts[] = {
    {ControlsType::Character, "character"},
    {ControlsType::CharacterIndoor, "indoor"},
    {ControlsType::Car, "car"},
    {ControlsType::Moto, "moto"},
    {ControlsType::Bike, "bike"},
    {ControlsType::Tank, "tank"},
    {ControlsType::Copter, "copter"},
    {ControlsType::Mech, "mech"},
};

}  // namespace game
