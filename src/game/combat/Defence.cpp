/*
 * Stores damage reductions as a short list searched by type, and combines whole defences entry by
 * entry. Set, Add, Sub and the operators write through SetValue, so the limits in force at that
 * moment bound each result. For that reason they change the limits before they touch the entries.
 */
#include "game/combat/Defence.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Enum.h"
#include "engine/core/Fields.h"

namespace game {

void DefencePrimitive::Describe(engine::Fields<DefencePrimitive>& fields) {
    fields.Add("DamageType", &DefencePrimitive::DamageType);
    fields.Add("DefenceMultiplier", &DefencePrimitive::DefenceMultiplier);
}

void Defence::Describe(engine::Fields<Defence>& fields) {
    fields.Add("defencePrimitives", &Defence::defencePrimitives);
    fields.Add("MinLimit", &Defence::MinLimit);
    fields.Add("MaxLimit", &Defence::MaxLimit);
}

float Defence::GetValue(DamageType type) const {
    // Searched from the back so that the later of two entries for one type wins.
    for (auto entry = defencePrimitives.rbegin(); entry != defencePrimitives.rend(); ++entry) {
        if (entry->DamageType == type) return entry->DefenceMultiplier;
    }
    return 0;
}

void Defence::SetValue(DamageType type, float defValue) {
    // Limits that were added past each other (a part's minimum over the maximum) must not make clamp undefined.
    const float value = std::min(std::max(defValue, MinLimit), MaxLimit);
    for (DefencePrimitive& entry : defencePrimitives) {
        if (entry.DamageType == type) {
            entry.DefenceMultiplier = value;
            return;
        }
    }
    defencePrimitives.push_back({type, value});
}

void Defence::Set(const Defence& other) {
    MinLimit = other.MinLimit;
    MaxLimit = other.MaxLimit;
    // Entries of types that the other lacks stay as they were. Into an empty defence, duplicates
    // collapse: 0.1 then 0.3 for one type leaves a single entry of 0.3, the value GetValue gave
    // before.
    for (const DefencePrimitive& entry : other.defencePrimitives) SetValue(entry.DamageType, entry.DefenceMultiplier);
}

void Defence::Add(const Defence& other) {
    MinLimit += other.MinLimit;
    MaxLimit += other.MaxLimit;
    for (const DefencePrimitive& entry : other.defencePrimitives) {
        // A type not held yet reads as 0 and gets a new entry. With both maximums at 1 the limit
        // is already 2 here, so 0.7 plus 0.6 is kept as 1.3.
        SetValue(entry.DamageType, GetValue(entry.DamageType) + entry.DefenceMultiplier);
    }
}

void Defence::Sub(const Defence& other) {
    MinLimit -= other.MinLimit;
    MaxLimit -= other.MaxLimit;
    for (const DefencePrimitive& entry : other.defencePrimitives) {
        SetValue(entry.DamageType, GetValue(entry.DamageType) - entry.DefenceMultiplier);
    }
}

std::string Defence::GetDefensesAsText() const {
    std::string text;
    for (const DefencePrimitive& entry : defencePrimitives) {
        text += fmt::format("{} {:.1f}%\n", engine::EnumName(entry.DamageType), entry.DefenceMultiplier * 100);
    }
    return text;
}

Defence operator+(const Defence& a, const Defence& b) {
    Defence sum;
    sum.Set(a);
    sum.Add(b);
    return sum;
}

Defence operator-(const Defence& a, const Defence& b) {
    Defence difference;
    difference.Set(a);
    difference.Sub(b);
    return difference;
}

Defence operator*(const Defence& a, float factor) {
    Defence scaled;
    scaled.Set(a);
    // Set filled an empty defence, so each type occurs once and SetValue finds this very entry. It
    // never appends, which would invalidate the loop's iterators.
    for (DefencePrimitive& entry : scaled.defencePrimitives) {
        scaled.SetValue(entry.DamageType, entry.DefenceMultiplier * factor);
    }
    return scaled;
}

}  // namespace game
