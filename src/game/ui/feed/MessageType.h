#pragma once

#include <string>
#include <string_view>

#include "engine/core/Color.h"

namespace game {

/// The kinds of line of the game screen's message feed.
enum class MessageType {
    Money,
    HealthPack,
    Item,
    Bullets,
    QuestItem,
    QuestStart,
    QuestFinished,
    QuestFailed,
    SitInCar,
    AddQuestTime,
    RadioName,
    Enegry,
    Experience,
    Gems,
    Collect,
    NegativeMoney,
    BodyArmor,
    VehicleOnFire,  ///< the vehicle the hero sits in has caught fire
};

/// A kind's line, with "{0}" for the caller's text: "{0} money", "'{0}' starting.".
std::string_view MessageFormat(MessageType type);
/// A kind's colour, opaque.
engine::Color MessageColour(MessageType type);
/// The filled-in line before translation, which is also its key in the tables.
std::string FillMessage(MessageType type, std::string_view text);

}  // namespace game
