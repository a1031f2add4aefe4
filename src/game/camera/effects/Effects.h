#pragma once

#include "engine/core/Math.h"
#include "game/camera/effects/CameraEffect.h"
#include "game/camera/effects/Spring.h"

namespace game {

/// Shakes the view's angles with smooth noise, as long as the hero sprints (it loops).
class SprintShake : public CameraEffect {
public:
    float Size = 1;    ///< degrees at full weight
    float Speed = 10;  ///< of the noise

    static void Describe(engine::Fields<SprintShake>& fields);

protected:
    void OnUpdate() override;

private:
    engine::Vec3 diff{0};
    float size = 0;
};

/// The same shake, for the ground trembling.
class Earthquake : public CameraEffect {
public:
    float Size = 1;
    float Speed = 10;

    static void Describe(engine::Fields<Earthquake>& fields);

protected:
    void OnUpdate() override;

private:
    engine::Vec3 diff{0};
    float size = 0;
};

/// A shake and a spring push away from where an explosion is.
class ExplosionCFX : public CameraEffect {
public:
    float Mass = 0;
    float Distance = 0;
    float Strength = 0;
    float Damping = 0;
    engine::Vec3 position{0};  ///< where the explosion is
    float Size = 1;
    float Speed = 10;

    static void Describe(engine::Fields<ExplosionCFX>& fields);

protected:
    void OnPlay() override;
    void OnUpdate() override;

private:
    Spring posSpring;
    engine::Vec3 v0{0};
    engine::Vec3 diff{0};
    float size = 0;
};

/// A spring push of the camera up and down, as of a heavy step.
class Stomp : public CameraEffect {
public:
    float Mass = 0;
    float Distance = 0;
    float Strength = 0;
    float Damping = 0;

    static void Describe(engine::Fields<Stomp>& fields);

protected:
    void OnPlay() override;
    void OnUpdate() override;

private:
    Spring spring;
};

/// The dip of a hard landing: a spring pushed down for a few updates, no deeper than the impact allows.
class Fall : public CameraEffect {
public:
    float Mass = 0;
    float Distance = 0;
    float Strength = 0;
    float Damping = 0;
    float Force = 0;
    int ForceFrames = 0;
    float ImpactVelocity = 0;  ///< metres per second; from 10 on the dip is deepest

    static void Describe(engine::Fields<Fall>& fields);
    void Init() override;
    float Depth() const { return depth; }

    /// The deepest dip for an impact: 2 m × clamp01(speed / 10).
    static float DistanceMaxFor(float impactVelocity);

protected:
    void OnPlay() override;
    void OnUpdate() override;

private:
    Spring spring;
    float frameCounter = 0;
    float DistanceMax = 0;
    float depth = 0;  ///< the dip applied last
};

/// The view kicking up on a shot, and settling back.
class FireKick : public CameraEffect {
public:
    float KickTime = 0;   ///< seconds of the rise
    float KickAngle = 0;  ///< degrees

    static void Describe(engine::Fields<FireKick>& fields);

    /// The kick's angle at `timeout`; 0 where the curve has no length.
    static float KickAt(float timeout, float kickTime, float length, float kickAngle);

protected:
    void OnPlay() override;
    void OnUpdate() override;

private:
    engine::Vec3 diff{0};
    float kickTimeout = 0;
};

/// A nod: the view's pitch swings while the position holds.
class Yes : public CameraEffect {
public:
    float Angle = 1;
    float Speed = 10;

    static void Describe(engine::Fields<Yes>& fields);

protected:
    void OnPlay() override;
    void OnUpdate() override;

private:
    engine::Vec3 diff{0};
    float size = 0;
    engine::Vec3 origPos{0};
    engine::Vec3 currPos{0};
};

/// A shake of the head: the view's yaw swings while the position holds.
class No : public CameraEffect {
public:
    float Angle = 1;
    float Speed = 10;

    static void Describe(engine::Fields<No>& fields);

protected:
    void OnPlay() override;
    void OnUpdate() override;

private:
    engine::Vec3 diff{0};
    float size = 0;
    engine::Vec3 origPos{0};
    engine::Vec3 currPos{0};
};

}  // namespace game
