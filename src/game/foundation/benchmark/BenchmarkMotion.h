#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioClip;
}

namespace game {

/// The benchmark's camera: glides forward over the city at a steady speed, turning slowly, so that the frames it
/// counts are of a city seen in motion. The glide starts over from its first place every `LoopSeconds`: the
/// scene stays up for as long as the player reads the panels over it, and a glide without end reaches the trees
/// and the shop fronts.
class BenchmarkFlyby : public engine::Component {
public:
    engine::Vec3 Velocity{0, 0, 6};  ///< metres a second, in the world
    float TurnRate = 6;              ///< degrees of yaw a second
    float LoopSeconds = 0;           ///< seconds of one glide; 0 glides on without end

    static void Describe(engine::Fields<BenchmarkFlyby>& fields);

private:
    void OnFrame() override;

    bool started = false;
    float glided = 0;
    engine::Vec3 startPosition;
    engine::Quat startRotation;
};

/// A passer-by of the benchmark: walks straight on at `Speed`, with its animator's "Forward" to match. The
/// benchmark makes many at a handful of places within a second or two, so each starts at a spot of its own along
/// its way (up to `Spread` metres on, up to `Sideways` to either side), clear of the others: made at one place,
/// they would walk as one bunch, inside one another. Its steps sound as the city's people's do.
class BenchmarkWalker : public engine::Component {
public:
    float Speed = 1.4f;    ///< metres a second
    float Forward = 0.3f;  ///< the gait, for the animator's blend
    float Spread = 0;      ///< metres
    float Sideways = 0;    ///< metres
    std::vector<std::shared_ptr<engine::AudioClip>> Footsteps;

    static void Describe(engine::Fields<BenchmarkWalker>& fields);

private:
    void OnStart() override;
    void OnFrame() override;
    /// The animation event of a foot set down.
    void Footstep();

    size_t nextStep = 0;
};

}  // namespace game
