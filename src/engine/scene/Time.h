#pragma once

#include <cstdint>

namespace engine {

/// The clocks of the game. Game time stands still at scale 0; real time never does.
class Time {
public:
    static constexpr float kStep = 0.02f;         ///< seconds of game time in a physics step
    static constexpr float kLongestFrame = 0.3f;  ///< game time a single frame may advance by
    static constexpr int kFramesPerSecond = 60;   ///< the cap

    float Scale() const { return scale; }
    /// 0 pauses. Negative values are taken as 0.
    void SetScale(float value) { scale = value < 0 ? 0 : value; }

    /// Scaled seconds of this frame; inside a physics step, the step.
    float Delta() const { return inStep ? kStep : delta; }
    float RealDelta() const { return realDelta; }
    /// Scaled seconds since the start; in a step, up to the end of that step.
    double Now() const { return now; }
    /// Scaled seconds since the last scene that replaced the others was loaded (since the start before any).
    double SinceSceneLoad() const { return now - sceneLoadedAt; }
    /// Seconds of the wall clock since the start.
    double RealNow() const { return realNow; }
    int64_t FrameCount() const { return frames; }
    /// How far the frame has gone into the next physics step, 0 to 1, for drawing moving bodies in between.
    float StepFraction() const { return stepFraction; }

private:
    friend class World;

    float scale = 1;
    float delta = 0;
    float realDelta = 0;
    double now = 0;
    double realNow = 0;
    double sceneLoadedAt = 0;
    double stepped = 0;  ///< game time the physics has reached
    float stepFraction = 0;
    bool inStep = false;
    int64_t frames = 0;
};

}  // namespace engine
