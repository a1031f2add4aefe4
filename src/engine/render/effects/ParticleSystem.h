#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Random.h"
#include "engine/render/effects/EffectRenderer.h"
#include "engine/render/effects/EmitterShape.h"
#include "engine/render/effects/Varying.h"

namespace engine {

class Mesh;

enum class SimulationSpace {
    Local,  ///< particles move with the emitter, as a muzzle flash does with its gun
    World,  ///< particles stay where they were born, as smoke does behind a car
};

enum class ParticleLook {
    Billboard,  ///< a square that faces the camera
    Stretched,  ///< a streak along its velocity, as a spark or tracer: it never reaches back past where it was born
    Flat,       ///< a square lying on the ground, facing up: a splash ring, a scorch
    Upright,    ///< a square that turns to the camera about the vertical only: a flame on the ground
    Mesh,       ///< `Mesh`, turned by the particle's rotation about an axis of its own: casings, debris
};

enum class ParticleOrder {
    Unsorted,
    FarthestFirst,  ///< for blended puffs that overlap
    OldestFirst,
    YoungestFirst,
};

/// A group of particles born at a time in a system's duration, `Cycles` times, `Interval` seconds apart.
struct ParticleBurst {
    float Time = 0;      ///< seconds into the duration
    Varying Count = 30;  ///< over the duration
    int Cycles = 1;
    float Interval = 0.1f;  ///< seconds
    float Probability = 1;  ///< of each cycle

    static void Describe(Fields<ParticleBurst>& fields);
};

struct ParticleEmission {
    Varying RateOverTime = 10;     ///< particles a second, over the duration
    Varying RateOverDistance = 0;  ///< particles a metre the emitter moves, over the duration
    std::vector<ParticleBurst> Bursts;

    static void Describe(Fields<ParticleEmission>& fields);
};

/// Added to a particle's own velocity over its life, in metres a second.
struct ParticleVelocity {
    Varying X = 0;
    Varying Y = 0;
    Varying Z = 0;
    SimulationSpace Space = SimulationSpace::Local;

    static void Describe(Fields<ParticleVelocity>& fields);
};

/// A smooth drift that stirs particles, as air does smoke.
struct ParticleNoise {
    float Strength = 0;      ///< metres a second at most
    float Frequency = 0.5f;  ///< swirls a metre
    float Scroll = 0.3f;     ///< how fast the swirls change, a second

    static void Describe(Fields<ParticleNoise>& fields);
};

/// One particle, in the system's simulation space.
struct Particle {
    Vec3 Position{};
    Vec3 Velocity{};  ///< its own, without what the velocity over lifetime and the noise add
    Color StartColor = kWhite;
    Color Tint = kWhite;  ///< now
    float StartSize = 1;
    float Size = 1;      ///< now, in metres
    float Rotation = 0;  ///< degrees
    float Spin = 0;      ///< degrees a second, its own
    float Age = 0;       ///< seconds
    float Lifetime = 1;
    uint32_t Seed = 0;  ///< picks its values between ranges over its life
};

/// What an emission at a point takes in place of what the system would draw.
struct EmitAt {
    std::optional<Vec3> Position;   ///< in the world: the emitter's shape is laid round it
    std::optional<Quat> Rotation;   ///< of the shape there, in the world: a hit's normal, a muzzle's forward
    std::optional<Vec3> Velocity;   ///< in the world, in place of the shape's direction and the start speed
    std::optional<Color> Tint;      ///< in place of the start colour
    std::optional<float> Size;      ///< in place of the start size
    std::optional<float> Lifetime;  ///< in place of the start lifetime
};

/// Particles: born by rate, distance or burst from a shape, then moved, tinted, sized and turned over their lives,
/// and drawn as billboards, streaks or meshes with the first of `Materials`. It moves on with game time, standing
/// still at a time scale of 0, unless `UseRealTime` is set. Its draws come from its own random source, seeded from
/// the application's when it is created, so a run with the same seed looks the same.
///
/// Stop ends the emission and leaves the living particles to finish their lives; Clear takes them away. A system
/// that has nothing alive and does not emit costs nothing a frame.
class ParticleSystem : public EffectRenderer {
public:
    float Duration = 5;  ///< seconds of one cycle of emission
    bool Looping = true;
    bool Prewarm = false;  ///< a looping system starts as if it had run for a cycle already
    bool PlayOnEnable = true;
    Varying StartDelay = 0;     ///< seconds, drawn at each play
    Varying StartLifetime = 5;  ///< seconds
    Varying StartSpeed = 5;     ///< metres a second, along the shape's direction
    Varying StartSize = 1;      ///< metres
    Varying StartRotation = 0;  ///< degrees
    Varying StartSpin = 0;      ///< degrees a second
    VaryingColor StartColor;
    Varying GravityModifier = 0;  ///< shares of the world's gravity, over the duration
    SimulationSpace Space = SimulationSpace::Local;
    int MaxParticles = 1000;
    bool UseRealTime = false;

    ParticleEmission Emission;
    EmitterShape Shape;

    // Over each particle's life.
    Gradient ColorOverLifetime;    ///< multiplies the start colour; none: white
    Varying SizeOverLifetime = 1;  ///< multiplies the start size
    ParticleVelocity VelocityOverLifetime;
    Varying SpinOverLifetime = 0;    ///< degrees a second, added to its own
    Varying Drag = 0;                ///< speed is multiplied by 1 - Drag x seconds
    Varying SpeedLimit = kInfinity;  ///< metres a second; faster particles are slowed towards it
    float LimitDampen = 10;          ///< how quickly, a second
    ParticleNoise Noise;

    // Drawing.
    ParticleLook Look = ParticleLook::Billboard;
    float LengthScale = 2;               ///< of a streak, in its widths
    float SpeedScale = 0;                ///< of a streak, seconds of its travel added to its length
    std::shared_ptr<engine::Mesh> Mesh;  ///< of the Mesh look, at a size of 1
    ParticleOrder Sorting = ParticleOrder::Unsorted;
    float Roundness = 0.5f;  ///< how far a lit billboard's normals lean out at its corners, 0 to 1

    static void Describe(Fields<ParticleSystem>& fields);

    /// Starts a cycle, after the start delay; a paused system goes on where it was.
    void Play();
    /// Ends the emission. The living particles finish their lives unless `clear` takes them away too.
    void Stop(bool clear = false);
    void Pause();
    /// Takes the living particles away; the emission goes on.
    void Clear();
    /// Adds `count` particles now, from the shape, as the emission would; also while stopped.
    void Emit(int count);
    /// Adds `count` particles now with what `at` gives in place of the system's own draws.
    void Emit(const EmitAt& at, int count = 1);
    /// Moves it on by `seconds` at once, also while paused or when the game is.
    void Simulate(float seconds);

    bool IsPlaying() const { return playing && !paused; }
    bool IsEmitting() const { return playing && !paused && !finished; }
    bool IsPaused() const { return paused; }
    /// It emits, or has particles alive.
    bool IsAlive() const { return (playing && !finished) || !particles.empty(); }
    /// Seconds into the current cycle.
    float Time() const { return time; }
    std::span<const Particle> Particles() const { return particles; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    bool HasGeometry() const override { return !particles.empty(); }
    Bounds EffectBounds() const override;
    void Build(engine::Mesh& mesh, const Eye& eye) override;
    void Advance(float delta, float realDelta) override;
    bool IsLive() const override { return IsAlive() && !paused; }

private:
    /// Where the emitter was, to spread what is born in a frame along the way it moved.
    struct Pose {
        Vec3 Position{};
        Quat Rotation = kIdentity;
    };

    void Step(float seconds);
    /// Births by rate, distance and burst over a step of `seconds` from `before` to `now`.
    void EmitOver(float seconds, const Pose& before, const Pose& now);
    /// Births `count` particles `along` the way from `before` to `now` (0 to 1), `age` seconds ago.
    void Spawn(int count, float age, float along, const Pose& before, const Pose& now, const EmitAt* at = nullptr);
    void Move(Particle& particle, float seconds) const;
    void Refresh(Particle& particle) const;
    void Measure();
    Pose Now() const;
    float Scale() const;
    void BuildOne(engine::Mesh& mesh, const Particle& particle, const Eye& eye, const Mat4& toWorld, float scale) const;

    std::vector<Particle> particles;
    engine::Random random;
    Pose last;               ///< where the emitter was at the end of the last step
    float time = 0;          ///< into the cycle
    float delay = 0;         ///< left before the cycle starts
    float rateOwed = 0;      ///< particles due by rate that have not been born yet
    float distanceOwed = 0;  ///< the same, by distance
    bool playing = false;
    bool paused = false;
    bool finished = false;  ///< a cycle that does not loop has ended
    Vec3 gravity{};         ///< of this step, in simulation space
    double clock = 0;       ///< seconds it has moved on in all, for the noise
    Bounds extent;          ///< of what the particles cover, in simulation space
};

}  // namespace engine
