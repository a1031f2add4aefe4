#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace game {

/// The benchmark's camera: glides forward over the city at a steady speed, turning slowly, so that the frames it
/// counts are of a city seen in motion.
class BenchmarkFlyby : public engine::Component {
public:
    engine::Vec3 Velocity{0, 0, 6};  ///< metres a second, in the world
    float TurnRate = 6;              ///< degrees of yaw a second

    static void Describe(engine::Fields<BenchmarkFlyby>& fields);

private:
    void OnFrame() override;
};

/// A passer-by of the benchmark: walks straight on at `Speed`, with its animator's "Forward" to match.
class BenchmarkWalker : public engine::Component {
public:
    float Speed = 1.4f;    ///< metres a second
    float Forward = 0.3f;  ///< the gait, for the animator's blend

    static void Describe(engine::Fields<BenchmarkWalker>& fields);

private:
    void OnFrame() override;
};

}  // namespace game
