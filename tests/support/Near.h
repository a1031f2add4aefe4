/*
 * Lets tests compare vectors by distance and print them readably when they differ.
 */
#pragma once

#include <ostream>

#include <gmock/gmock.h>

#include "engine/core/Math.h"

namespace glm {

// GoogleTest finds this by argument type, so it must stay in glm's namespace. A vector prints as
// (1, 0, 2).
template <int N>
void PrintTo(const vec<N, float>& v, std::ostream* out) {
    for (int i = 0; i < N; ++i) *out << (i == 0 ? "(" : ", ") << v[i];
    *out << ")";
}

}  // namespace glm

namespace support {

MATCHER_P2(IsWithin, expected, tolerance, "") {
    return engine::Distance(arg, expected) <= tolerance;
}

/// EXPECT_THAT(hero->Position(), Near({1, 0, 2}, 0.1f));
inline auto Near(const engine::Vec3& expected, float tolerance = 1e-3f) {
    // The matcher's own parameters are templates and could not take a braced list; Near's typed
    // one can.
    return IsWithin(expected, tolerance);
}

}  // namespace support
