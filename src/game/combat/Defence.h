#pragma once

#include <string>
#include <vector>

#include "game/combat/DamageType.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

/// One damage type's reduction: the fraction of a hit that it removes, 0.25 taking a quarter away.
struct DefencePrimitive {
    game::DamageType DamageType = game::DamageType::Instant;
    float DefenceMultiplier = 0;

    static void Describe(engine::Fields<DefencePrimitive>& fields);
};

/// The per-damage-type reductions an entity carries, which shop items, car parts and combos add to and take away
/// again. Reads take the last entry of a type and writes the first, so a designer list with a duplicate keeps its
/// later value as the one in force.
class Defence {
public:
    std::vector<DefencePrimitive> defencePrimitives;
    float MinLimit = 0;  ///< every multiplier written is kept within the limits
    float MaxLimit = 1;

    static void Describe(engine::Fields<Defence>& fields);

    void Init(int capacity) { defencePrimitives.reserve(static_cast<size_t>(capacity)); }
    /// The multiplier of the last entry of the type; 0 with none.
    float GetValue(DamageType type) const;
    /// Clamped into the limits, onto the first entry of the type or a new one.
    void SetValue(DamageType type, float defValue);
    /// Takes the other's limits, then writes each of its entries in order.
    void Set(const Defence& other);
    /// Adds limits and multipliers; `Sub` of the same defence afterwards restores what was not clamped.
    void Add(const Defence& other);
    void Sub(const Defence& other);
    bool HasDefenses() const { return !defencePrimitives.empty(); }
    /// For the shop: "Bullet 25.0%\n" for each entry.
    std::string GetDefensesAsText() const;

    friend Defence operator+(const Defence& a, const Defence& b);
    friend Defence operator-(const Defence& a, const Defence& b);
    /// Every multiplier scaled, within a's limits.
    friend Defence operator*(const Defence& a, float factor);
};

}  // namespace game
