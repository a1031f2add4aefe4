#pragma once

#include <cstdint>
#include <iterator>
#include <stdexcept>

#include "engine/core/Math.h"

namespace engine {

/// A seeded source that gives the same numbers on every platform. The game's own is `Rng()`.
class Random {
public:
    explicit Random(uint64_t seed = 1) : state(seed) {}

    uint64_t Bits();
    /// In [0, 1).
    float Value();
    float Range(float low, float high) { return low + (high - low) * Value(); }
    /// `high` is never drawn; `low` when they are equal.
    int Range(int low, int high);
    bool Chance(float probability) { return Value() < probability; }

    Vec3 InsideUnitSphere();
    Vec3 OnUnitSphere();
    Quat Rotation();

    template <class List>
    auto& Pick(List& list) {
        if (std::empty(list)) throw std::out_of_range("nothing to pick from");
        return list[Range(0, static_cast<int>(std::size(list)))];
    }

private:
    uint64_t state;
};

}  // namespace engine
