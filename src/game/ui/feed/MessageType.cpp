/*
 * Keeps the wording and colour of each kind of feed line in one constant table, indexed by the
 * numeric value of MessageType. The three public functions all go through PresetOf, so a kind's
 * format and colour come from the same row.
 */
#include "game/ui/feed/MessageType.h"

#include <array>

#include <fmt/format.h>

namespace game {
namespace {

struct Preset {
    std::string_view Format;
    engine::Color Colour;
};

// Rows must stand in the order of the enum, as nothing but position ties them together. A new kind
// needs its row at the same place and a larger array size.
constexpr std::array<Preset, 18> kPresets{{
    {"{0} money", {0.8f, 1, 0.8f, 1}},     // Money
    {"+{0}", {1, 0.8f, 0.8f, 1}},          // HealthPack
    {"{0}", {0.7f, 0.4f, 0.7f, 1}},        // Item
    {"{0} ammo", {0.8f, 0.8f, 0.8f, 1}},   // Bullets
    {"{0}", {0.8f, 0.8f, 1, 1}},           // QuestItem
    {"'{0}' starting.", {1, 1, 0.8f, 1}},  // QuestStart
    {"'{0}' complete!", {1, 1, 0.8f, 1}},  // QuestFinished
    {"'{0}' failed!", {1, 0, 0, 1}},       // QuestFailed
    {"{0}", {1, 0.8f, 0.1f, 1}},           // SitInCar
    {"+{0} seconds", {1, 0.5f, 0.5f, 1}},  // AddQuestTime
    {"{0}", {0, 0.5f, 1, 1}},              // RadioName
    {"+{0} enegry", {1, 0.5f, 1, 1}},      // Enegry
    {"+{0} EXP", {0, 0.8f, 0, 1}},         // Experience
    {"+{0} Gems", {1, 1, 1, 1}},           // Gems
    {"+{0}", {1, 1, 1, 1}},                // Collect
    {"{0} money", {1, 0, 0, 1}},           // NegativeMoney
    {"+{0}", {0, 0.5f, 1, 1}},             // BodyArmor
    {"{0}", {1, 0.32f, 0.32f, 1}},         // VehicleOnFire
}};

const Preset& PresetOf(MessageType type) {
    // The bounds-checked at throws std::out_of_range for a value cast from outside 0 to 17.
    return kPresets.at(static_cast<size_t>(type));
}

}  // namespace

std::string_view MessageFormat(MessageType type) {
    return PresetOf(type).Format;
}

engine::Color MessageColour(MessageType type) {
    return PresetOf(type).Colour;
}

std::string FillMessage(MessageType type, std::string_view text) {
    // Money with "50" gives "50 money".
    return fmt::format(fmt::runtime(MessageFormat(type)), text);
}

}  // namespace game
