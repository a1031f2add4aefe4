/*
 * Translates skin and weapon slots to the string keys of the loadout's maps and back, builds an
 * empty loadout, and collects the item IDs held in one. One table pairs skin slots with keys, and
 * New, both skin conversions and SkinSlots read it, so a row added there reaches all four. Weapon
 * keys need no table, as they are computed from the slot index.
 */
#include "game/economy/stuff/Loadout.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace game {

namespace {

struct SlotKey {
    SkinSlot Slot;
    const char* Key;
};

// Slots and keys must each stay unique, because the lookups stop at the first match. A key can
// differ from its slot's name: Thighs is stored as UpperLegsID and Shins as LowerLegsID.
constexpr SlotKey kSlotKeys[] = {
    {SkinSlot::Head, "HeadID"},
    {SkinSlot::Face, "FaceID"},
    {SkinSlot::Body, "BodyID"},
    {SkinSlot::Arms, "ArmsID"},
    {SkinSlot::Forearms, "ForearmsID"},
    {SkinSlot::Hands, "HandsID"},
    {SkinSlot::Thighs, "UpperLegsID"},
    {SkinSlot::Shins, "LowerLegsID"},
    {SkinSlot::Foots, "FootsID"},
    {SkinSlot::ExternalBody, "ExternalBodyID"},
    {SkinSlot::ExternalFoots, "ExternalFootsID"},
    {SkinSlot::ExternalForearms, "ExternalForearmsID"},
    {SkinSlot::AdditionalArmor, "AdditionalArmorID"},
    {SkinSlot::Hat, "HatID"},
    {SkinSlot::Glass, "GlassID"},
    {SkinSlot::Mask, "MaskID"},
    {SkinSlot::LeftBracelet, "LeftBraceletID"},
    {SkinSlot::RightBracelet, "RightBraceletID"},
    {SkinSlot::LeftHuckle, "LeftHuckleID"},
    {SkinSlot::RightHuckle, "RightHuckleID"},
    {SkinSlot::LeftPalm, "LeftPalmID"},
    {SkinSlot::RightPalm, "RightPalmID"},
    {SkinSlot::LeftToe, "LeftToeID"},
    {SkinSlot::RightToe, "RightToeID"},
    {SkinSlot::Belt, "BeltID"},
    {SkinSlot::Medallion, "MedallionID"},
};

}  // namespace

void Loadout::Describe(engine::Fields<Loadout>& fields) {
    fields.StoredAs("Game.Items.Loadout");
    fields.Add("Weapons", &Loadout::Weapons);
    fields.Add("Skin", &Loadout::Skin);
    fields.Add("ActiveSuperpowers", &Loadout::ActiveSuperpowers);
    fields.Add("PasiveSuperpowers", &Loadout::PasiveSuperpowers);
}

Loadout Loadout::New() {
    Loadout loadout;
    // Writing 0 creates the entry, so a walk over Skin also meets the empty slots.
    for (const SlotKey& entry : kSlotKeys) loadout.Skin[entry.Key] = 0;
    return loadout;
}

std::string Loadout::KeyFromWeaponSlot(int slotIndex) {
    return WeaponsKeyPrefix + std::to_string(slotIndex);
}

int Loadout::WeaponSlotFromKey(std::string_view key) {
    const std::string_view prefix = WeaponsKeyPrefix;
    if (!key.starts_with(prefix)) return -1;
    const std::string_view digits = key.substr(prefix.size());
    int index = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index, fromBase);
    // The number must use up the rest of the key: "WeaponSlot2" gives 2, while "WeaponSlot2x", a
    // bare "WeaponSlot" and a number too large for int give -1.
    if (error != std::errc() || end != digits.data() + digits.size()) return -1;
    return index;
}

std::string Loadout::KeyFromSkinSlot(SkinSlot slot) {
    for (const SlotKey& entry : kSlotKeys) {
        if (entry.Slot == slot) return entry.Key;
    }
    return {};
}

SkinSlot Loadout::SkinSlotFromKey(std::string_view key) {
    for (const SlotKey& entry : kSlotKeys) {
        if (entry.Key == key) return entry.Slot;
    }
    return SkinSlot::None;
}

const std::vector<SkinSlot>& Loadout::SkinSlots() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<SkinSlot> slots = [] {
        std::vector<SkinSlot> all;
        for (const SlotKey& entry : kSlotKeys) all.push_back(entry.Slot);
        return all;
    }();
    return slots;
}

// Zeros from empty slots and repeated IDs are kept, unlike in GetEquipedSkinIDs.
std::vector<int> Loadout::AllValues() const {
    std::vector<int> values;
    for (const auto& [key, id] : Skin) values.push_back(id);
    for (const auto& [key, id] : Weapons) values.push_back(id);
    return values;
}

std::vector<int> Loadout::GetEquipedSkinIDs() const {
    std::vector<int> ids;
    for (const auto& [key, id] : Skin) {
        // An item that fills several slots is reported once: IDs 7, 0, 7, 9 give 7, 9.
        if (id != 0 && std::ranges::find(ids, id) == ids.end()) ids.push_back(id);
    }
    return ids;
}

}  // namespace game
