/*
 * Simulates particles and turns them into quads or mesh copies. Advance, Simulate and prewarming
 * all go through Step, which moves the living, removes the dead, emits new ones, refreshes size
 * and colour, and measures the bounds. Emit spawns outside that cycle and so measures and wakes by
 * itself. Positions and velocities are kept in the emitter's space or the world's, depending on
 * Space, and local ones are brought into the world for bounds and drawing. The pose saved in last
 * links one step to the next, so births can be spread along the path the emitter took between
 * them.
 */
#include "engine/render/effects/ParticleSystem.h"

#include <algorithm>
#include <numeric>

#include "engine/assets/Mesh.h"
#include "engine/core/Fields.h"
#include "engine/render/effects/EffectGeometry.h"
#include "engine/scene/Application.h"
#include "engine/scene/Object.h"

namespace engine {

REGISTER_TYPE(ParticleSystem);

namespace {

constexpr Vec3 kGravity{0, -9.81f, 0};
constexpr float kShortestCycle = 0.01f;     ///< seconds; a duration of 0 would never end
constexpr int kMostCyclesAStep = 64;        ///< of a short loop in a long step
constexpr float kLongestSimulated = 0.05f;  ///< seconds of one step of Simulate and prewarming
constexpr float kShortestLife = 1e-3f;

/// Salts for the draws a particle makes over its life.
enum Salt : uint32_t { kDrag = 1, kLimit, kVelocityX, kVelocityY, kVelocityZ, kSpin, kSize, kAxisX, kAxisY, kAxisZ };

Vec3 Drift(const ParticleNoise& noise, const Vec3& at, double clock) {
    const Vec3 p = at * noise.Frequency;
    // Wrapped while still a double, so that after hours of play the float still has digits left
    // for small movements.
    const auto s = static_cast<float>(std::fmod(clock * noise.Scroll, 1000.0));
    // Each axis samples the noise at a different offset, so the three do not rise and fall
    // together; the last line then moves the range 0 to 1 to plus or minus Strength.
    const Vec3 wave{PerlinNoise(p.y + s, p.z + 17.3f), PerlinNoise(p.z + 31.1f, p.x - s),
                    PerlinNoise(p.x - s, p.y + 47.9f)};
    return (wave * 2.0f - 1.0f) * noise.Strength;
}

Quat Slerped(const Quat& from, const Quat& to, float t) {
    return t >= 1 ? to : Slerp(from, to, t);
}

}  // namespace

void ParticleBurst::Describe(Fields<ParticleBurst>& fields) {
    fields.Add("Time", &ParticleBurst::Time);
    fields.Add("Count", &ParticleBurst::Count);
    fields.Add("Cycles", &ParticleBurst::Cycles);
    fields.Add("Interval", &ParticleBurst::Interval);
    fields.Add("Probability", &ParticleBurst::Probability);
}

void ParticleEmission::Describe(Fields<ParticleEmission>& fields) {
    fields.Add("RateOverTime", &ParticleEmission::RateOverTime);
    fields.Add("RateOverDistance", &ParticleEmission::RateOverDistance);
    fields.Add("Bursts", &ParticleEmission::Bursts);
}

void ParticleVelocity::Describe(Fields<ParticleVelocity>& fields) {
    fields.Add("X", &ParticleVelocity::X);
    fields.Add("Y", &ParticleVelocity::Y);
    fields.Add("Z", &ParticleVelocity::Z);
    fields.Add("Space", &ParticleVelocity::Space);
}

void ParticleNoise::Describe(Fields<ParticleNoise>& fields) {
    fields.Add("Strength", &ParticleNoise::Strength);
    fields.Add("Frequency", &ParticleNoise::Frequency);
    fields.Add("Scroll", &ParticleNoise::Scroll);
}

void ParticleSystem::Describe(Fields<ParticleSystem>& fields) {
    fields.Extends<Renderer>();
    fields.Add("Duration", &ParticleSystem::Duration);
    fields.Add("Looping", &ParticleSystem::Looping);
    fields.Add("Prewarm", &ParticleSystem::Prewarm);
    fields.Add("PlayOnEnable", &ParticleSystem::PlayOnEnable);
    fields.Add("StartDelay", &ParticleSystem::StartDelay);
    fields.Add("StartLifetime", &ParticleSystem::StartLifetime);
    fields.Add("StartSpeed", &ParticleSystem::StartSpeed);
    fields.Add("StartSize", &ParticleSystem::StartSize);
    fields.Add("StartRotation", &ParticleSystem::StartRotation);
    fields.Add("StartSpin", &ParticleSystem::StartSpin);
    fields.Add("StartColor", &ParticleSystem::StartColor);
    fields.Add("GravityModifier", &ParticleSystem::GravityModifier);
    fields.Add("Space", &ParticleSystem::Space);
    fields.Add("MaxParticles", &ParticleSystem::MaxParticles);
    fields.Add("UseRealTime", &ParticleSystem::UseRealTime);
    fields.Add("Emission", &ParticleSystem::Emission);
    fields.Add("Shape", &ParticleSystem::Shape);
    fields.Add("ColorOverLifetime", &ParticleSystem::ColorOverLifetime);
    fields.Add("SizeOverLifetime", &ParticleSystem::SizeOverLifetime);
    fields.Add("VelocityOverLifetime", &ParticleSystem::VelocityOverLifetime);
    fields.Add("SpinOverLifetime", &ParticleSystem::SpinOverLifetime);
    fields.Add("Drag", &ParticleSystem::Drag);
    fields.Add("SpeedLimit", &ParticleSystem::SpeedLimit);
    fields.Add("LimitDampen", &ParticleSystem::LimitDampen);
    fields.Add("Noise", &ParticleSystem::Noise);
    fields.Add("Look", &ParticleSystem::Look);
    fields.Add("LengthScale", &ParticleSystem::LengthScale);
    fields.Add("SpeedScale", &ParticleSystem::SpeedScale);
    fields.Add("Mesh", &ParticleSystem::Mesh);
    fields.Add("Sorting", &ParticleSystem::Sorting);
    fields.Add("Roundness", &ParticleSystem::Roundness);
    fields.Operation("Play", &ParticleSystem::Play);
    fields.Operation("Stop", &ParticleSystem::Stop);
    fields.Operation("Pause", &ParticleSystem::Pause);
    fields.Operation("Clear", &ParticleSystem::Clear);
    fields.Operation("Emit", static_cast<void (ParticleSystem::*)(int)>(&ParticleSystem::Emit));
}

// Control.

void ParticleSystem::Play() {
    // Resuming only lifts the pause: the time, the owed particles and the delay go on from where
    // they were.
    if (paused) {
        paused = false;
        Wake();
        return;
    }
    // Playing again mid-run changes nothing, while a finished system starts over and keeps the
    // particles still alive.
    if (playing && !finished) return;
    playing = true;
    finished = false;
    time = 0;
    rateOwed = 0;
    distanceOwed = 0;
    // Without this, the way covered since the last step would count as movement and emit by
    // distance.
    last = Now();
    delay = std::max(0.0f, StartDelay.Evaluate(0, random.Value()));
    if (Prewarm && Looping) {
        delay = 0;
        // Runs one whole Duration in short steps: 2 seconds take about 40 of them. The last takes
        // only what is left.
        for (float left = Duration; left > 0; left -= kLongestSimulated) Step(std::min(left, kLongestSimulated));
    }
    Wake();
}

void ParticleSystem::Stop(bool clear) {
    playing = false;
    paused = false;
    finished = false;
    if (clear) Clear();
    // A paused system was left alone; its living particles must now move on to their ends.
    if (!particles.empty()) Wake();
}

void ParticleSystem::Pause() {
    if (IsAlive()) paused = true;
}

void ParticleSystem::Clear() {
    particles.clear();
    extent = {};
}

void ParticleSystem::Emit(int count) {
    if (count <= 0 || !IsActiveAndEnabled()) return;
    const Pose now = Now();
    // Born now at the current pose: age 0 and a share of 1 of the way. This works whether or not
    // the system is playing.
    Spawn(count, 0, 1, now, now);
    // Bounds would otherwise stay as they were until the next step, and the new particles could be
    // culled.
    Measure();
    Wake();
}

void ParticleSystem::Emit(const EmitAt& at, int count) {
    if (count <= 0 || !IsActiveAndEnabled()) return;
    const Pose now = Now();
    Spawn(count, 0, 1, now, now, &at);
    Measure();
    Wake();
}

void ParticleSystem::Simulate(float seconds) {
    // 0.12 seconds become two steps of 0.05 and one of 0.02. A pause does not hold this back, as
    // Advance is what checks for it.
    for (float left = seconds; left > 0; left -= kLongestSimulated) Step(std::min(left, kLongestSimulated));
    Wake();
}

// Life.

void ParticleSystem::OnCreate() {
    random = engine::Random(App().Random().Bits());
}

void ParticleSystem::OnEnable() {
    // The base class comes first: it lists the effect, and the Wake inside Play does nothing
    // before that.
    EffectRenderer::OnEnable();
    last = Now();
    if (PlayOnEnable) Play();
}

void ParticleSystem::OnDisable() {
    // A pooled effect comes back fresh.
    Stop(true);
    EffectRenderer::OnDisable();
}

void ParticleSystem::Advance(float delta, float realDelta) {
    const float seconds = UseRealTime ? realDelta : delta;
    // Step needs a positive time, since emission divides by it.
    if (paused || seconds <= 0) return;
    Step(seconds);
}

ParticleSystem::Pose ParticleSystem::Now() const {
    return {Owner().Position(), Owner().Rotation()};
}

float ParticleSystem::Scale() const {
    const Vec3 scale = glm::abs(Owner().LossyScale());
    // One number stands in for three axes: a scale of (1, 2, 3) counts as 2, and mirrored axes
    // count as positive.
    return (scale.x + scale.y + scale.z) / 3;
}

void ParticleSystem::Step(float seconds) {
    const Pose before = last;
    const Pose now = Now();
    const float cycle = std::max(Duration, kShortestCycle);
    gravity = kGravity * GravityModifier.Evaluate(time / cycle, random.Value());
    // Local particles are turned and scaled again when drawn, so gravity is undone by both to stay
    // downwards and as strong in the world: at scale 2 it is halved here.
    if (Space == SimulationSpace::Local) gravity = Inverse(now.Rotation) * gravity / std::max(Scale(), 1e-6f);
    clock += seconds;

    // The living move before anything is emitted, because Spawn already ages its newborn by their
    // part of the step.
    for (Particle& particle : particles) Move(particle, seconds);
    // Swapping the dead out keeps this linear; the order of the rest is not kept.
    for (size_t i = 0; i < particles.size();) {
        if (particles[i].Age < particles[i].Lifetime) {
            ++i;
            continue;
        }
        // The index stays put, as the particle swapped in has not been checked yet.
        particles[i] = particles.back();
        particles.pop_back();
    }
    if (playing && !finished) EmitOver(seconds, before, now);
    for (Particle& particle : particles) Refresh(particle);
    Measure();
    // Kept until now because Move turns velocities by the pose of the step's start.
    last = now;
}

void ParticleSystem::EmitOver(float seconds, const Pose& before, const Pose& now) {
    float left = seconds;
    float spent = 0;  // of this step, before the span being looked at
    if (delay > 0) {
        const float wait = std::min(delay, left);
        delay -= wait;
        left -= wait;
        spent += wait;
    }
    const float cycle = std::max(Duration, kShortestCycle);
    const float moved = Distance(before.Position, now.Position);
    // Cuts the step where the cycle ends: with a looping cycle of 1 at time 0.9, a step of 0.3 is
    // looked at as 0.1 and then 0.2 from time 0. After 64 cuts the rest of the step emits nothing,
    // so a tiny Duration cannot hold up the frame.
    for (int loop = 0; left > 0 && !finished && loop < kMostCyclesAStep; ++loop) {
        const bool toTheEnd = left >= cycle - time;
        const float span = toTheEnd ? cycle - time : left;
        const float share = time / cycle;
        // Each is born the moment its debt reaches a whole particle, and ages for the rest of the step.
        const auto bornAt = [&](float offset) {
            const float at = spent + offset;
            Spawn(1, seconds - at, at / seconds, before, now);
        };
        if (const float rate = Emission.RateOverTime.Evaluate(share, random.Value()); rate > 0) {
            const float owed = rateOwed;
            // With 0.5 owed, a rate of 10 and a span of 0.2, the debt reaches 2.5: two are born,
            // at 0.05 and 0.15, and 0.5 is carried over. The clamp catches rounding at the ends of
            // the span.
            rateOwed += rate * span;
            const int count = FloorToInt(rateOwed);
            for (int k = 0; k < count; ++k) bornAt(std::clamp((static_cast<float>(k + 1) - owed) / rate, 0.0f, span));
            rateOwed -= static_cast<float>(count);
        }
        if (const float rate = Emission.RateOverDistance.Evaluate(share, random.Value()); rate > 0 && moved > 0) {
            // Assumes the emitter moved evenly through the step, so a span gets its share of the
            // distance. The births are spaced evenly, the last at the span's end, and the fraction
            // left over is carried on.
            distanceOwed += rate * moved * (span / seconds);
            const int count = FloorToInt(distanceOwed);
            for (int k = 0; k < count; ++k) bornAt(span * static_cast<float>(k + 1) / static_cast<float>(count));
            distanceOwed -= static_cast<float>(count);
        }
        for (const ParticleBurst& burst : Emission.Bursts) {
            for (int k = 0; k < burst.Cycles; ++k) {
                const float at = burst.Time + static_cast<float>(k) * burst.Interval;
                // The start counts and the end does not, so a burst on the border of two spans
                // goes off once.
                if (at < time || at >= time + span) continue;
                if (burst.Probability < 1 && !random.Chance(burst.Probability)) continue;
                const int count = RoundToInt(burst.Count.Evaluate(share, random.Value()));
                const float offset = at - time;
                Spawn(count, seconds - (spent + offset), (spent + offset) / seconds, before, now);
            }
        }
        spent += span;
        left -= span;
        // Set to the cycle exactly, since adding the span could round to just below it and miss
        // the test.
        time = toTheEnd ? cycle : time + span;
        if (time >= cycle) {
            if (Looping) {
                time = 0;
            } else {
                finished = true;
            }
        }
    }
}

void ParticleSystem::Spawn(int count, float age, float along, const Pose& before, const Pose& now, const EmitAt* at) {
    const float cycle = std::max(Duration, kShortestCycle);
    const float share = Clamp01(time / cycle);
    const bool local = Space == SimulationSpace::Local;
    const float scale = Scale();
    const Vec3 lossy = Owner().LossyScale();
    // A full system drops the rest of the count without a word.
    for (int i = 0; i < count && std::ssize(particles) < MaxParticles; ++i) {
        const ShapePoint shape = SampleShape(Shape, random);
        Particle particle;
        particle.Seed = static_cast<uint32_t>(random.Bits());
        particle.Lifetime = at && at->Lifetime ? *at->Lifetime : StartLifetime.Evaluate(share, random.Value());
        // Keeps the division by Lifetime in Move and Refresh away from zero.
        particle.Lifetime = std::max(particle.Lifetime, kShortestLife);
        const float speed = StartSpeed.Evaluate(share, random.Value());
        particle.StartSize = at && at->Size ? *at->Size : StartSize.Evaluate(share, random.Value());
        particle.Rotation = StartRotation.Evaluate(share, random.Value());
        particle.Spin = StartSpin.Evaluate(share, random.Value());
        particle.StartColor = at && at->Tint ? *at->Tint : StartColor.Evaluate(random.Value());

        // Where the emitter was at the moment of birth, or the point it was told. A local system's particles are
        // born where the emitter is now, as they move with it.
        const float when = local ? 1 : along;
        const Vec3 origin = at && at->Position ? *at->Position : LerpUnclamped(before.Position, now.Position, when);
        const Quat turn = at && at->Rotation ? *at->Rotation : Slerped(before.Rotation, now.Rotation, when);
        const Vec3 place = origin + turn * (shape.Position * lossy);
        const Vec3 velocity = at && at->Velocity ? *at->Velocity : turn * shape.Direction * (speed * scale);
        if (local) {
            // Kept in the emitter's own space, which its scale stretches as it is drawn.
            particle.Position = Owner().InverseTransformPoint(place);
            // Divided by the scale because drawing multiplies by it again.
            particle.Velocity = Inverse(now.Rotation) * velocity / std::max(scale, 1e-6f);
        } else {
            particle.Position = place;
            particle.Velocity = velocity;
            // A world particle is sized once at birth, as Build draws it at scale 1; a local one
            // follows the emitter's scale as it changes.
            particle.StartSize *= scale;
        }
        // Catches up the part of the step since birth, so a stream shows no clumps at frame
        // borders.
        if (age > 0) Move(particle, age);
        Refresh(particle);
        particles.push_back(particle);
    }
}

void ParticleSystem::Move(Particle& particle, float seconds) const {
    const float life = particle.Age / particle.Lifetime;
    // Every draw comes from the seed and a salt, so it comes out the same in each step of a
    // particle's life without being stored.
    const uint32_t seed = particle.Seed;
    Vec3& velocity = particle.Velocity;
    velocity += gravity * seconds;
    // A drag of 2 over 0.05 seconds keeps 90% of the velocity; the floor of 0 stops a long step
    // from turning the particle round.
    if (!Drag.IsZero()) velocity *= std::max(0.0f, 1 - Drag.Evaluate(life, Hash01(seed, kDrag)) * seconds);
    if (const float limit = SpeedLimit.Evaluate(life, Hash01(seed, kLimit)); limit < kInfinity) {
        const float speed = Length(velocity);
        if (speed > limit) {
            // Only the excess fades: speed 9 over a limit of 5, with a dampening of 10 and 0.05
            // seconds, comes down to 7.
            const float kept = limit + (speed - limit) * std::max(0.0f, 1 - LimitDampen * seconds);
            velocity *= kept / speed;
        }
    }

    // Kept apart from the stored velocity, so it neither builds up from step to step nor meets the
    // drag and the limit.
    Vec3 extra{VelocityOverLifetime.X.Evaluate(life, Hash01(seed, kVelocityX)),
               VelocityOverLifetime.Y.Evaluate(life, Hash01(seed, kVelocityY)),
               VelocityOverLifetime.Z.Evaluate(life, Hash01(seed, kVelocityZ))};
    if (extra != kZero && VelocityOverLifetime.Space != Space) {
        const Quat turn = last.Rotation;
        extra = Space == SimulationSpace::Local ? Inverse(turn) * extra : turn * extra;
    }
    // The seed shifts each particle's clock, so neighbours are not all pushed alike while the
    // noise scrolls.
    if (Noise.Strength > 0) extra += Drift(Noise, particle.Position, clock + seed % 1024);
    particle.Position += (velocity + extra) * seconds;
    particle.Rotation += (particle.Spin + SpinOverLifetime.Evaluate(life, Hash01(seed, kSpin))) * seconds;
    particle.Age += seconds;
}

void ParticleSystem::Refresh(Particle& particle) const {
    const float life = Clamp01(particle.Age / particle.Lifetime);
    // Starts from the values at birth each time, so the curves do not multiply up from step to
    // step.
    particle.Size = particle.StartSize * SizeOverLifetime.Evaluate(life, Hash01(particle.Seed, kSize));
    particle.Tint = particle.StartColor;
    if (!ColorOverLifetime.Keys.empty()) particle.Tint = particle.Tint * ColorOverLifetime.Evaluate(life);
}

void ParticleSystem::Measure() {
    extent = {};
    const float meshRadius = Mesh ? Length(Mesh->LocalBounds().Size()) / 2 : 1;
    for (const Particle& particle : particles) {
        float reach = particle.Size / 2;
        if (Look == ParticleLook::Stretched) {
            // The streak's whole length counts as reach, in every direction: size 0.2, LengthScale
            // 2, speed 10 and SpeedScale 0.05 give 0.9.
            reach = std::max(reach, particle.Size * LengthScale + Length(particle.Velocity) * SpeedScale);
        } else if (Look == ParticleLook::Mesh) {
            reach = particle.Size * meshRadius;
        } else {
            reach *= std::numbers::sqrt2_v<float>;  // a turned square reaches into its corners
        }
        extent.Add(Bounds::Around(particle.Position, Vec3(2 * reach)));
    }
}

// Drawing.

Bounds ParticleSystem::EffectBounds() const {
    // The extent is in the particles' own space, so only a local one still needs to go through the
    // emitter's transform.
    if (extent.Empty() || Space == SimulationSpace::World) return extent;
    return extent.Transformed(Owner().LocalToWorld());
}

void ParticleSystem::Build(engine::Mesh& mesh, const Eye& eye) {
    const bool local = Space == SimulationSpace::Local;
    const Mat4 toWorld = local ? Owner().LocalToWorld() : Mat4(1);
    const float scale = local ? Scale() : 1;
    if (Sorting == ParticleOrder::Unsorted) {
        for (const Particle& particle : particles) BuildOne(mesh, particle, eye, toWorld, scale);
        return;
    }
    std::vector<float> keys(particles.size());
    for (size_t i = 0; i < particles.size(); ++i) {
        const Particle& particle = particles[i];
        switch (Sorting) {
            case ParticleOrder::FarthestFirst: {
                const Vec3 place(toWorld * Vec4(particle.Position, 1));
                // Negated, because the sort below is ascending and the farthest must come first.
                keys[i] = -(eye.Parallel ? Dot(place, eye.Forward()) : Distance(place, eye.Position));
                break;
            }
            case ParticleOrder::OldestFirst: keys[i] = -particle.Age; break;
            case ParticleOrder::YoungestFirst: keys[i] = particle.Age; break;
            case ParticleOrder::Unsorted: break;
        }
    }
    std::vector<uint32_t> order(particles.size());
    std::iota(order.begin(), order.end(), 0U);
    std::ranges::sort(order, [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
    for (const uint32_t index : order) BuildOne(mesh, particles[index], eye, toWorld, scale);
}

void ParticleSystem::BuildOne(engine::Mesh& mesh, const Particle& particle, const Eye& eye, const Mat4& toWorld,
                              float scale) const {
    const float half = particle.Size * scale / 2;
    if (half <= 0 || particle.Tint.a <= 0) return;
    const Vec3 center(toWorld * Vec4(particle.Position, 1));
    const Vec3 toEye = eye.Toward(center);
    const float angle = particle.Rotation * kDegToRad;
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    const auto turned = [&](const Vec3& right, const Vec3& up) {
        // Rotates within the quad's plane: at 90 degrees right becomes up, and up becomes the
        // reverse of right.
        return std::pair{right * cosine + up * sine, up * cosine - right * sine};
    };

    switch (Look) {
        case ParticleLook::Billboard: {
            const auto [right, up] = turned(eye.Right(), eye.Up());
            AppendQuad(mesh, {center, right * half, up * half, -eye.Forward(), particle.Tint}, Roundness);
            return;
        }
        case ParticleLook::Upright: {
            Vec3 across = Normalized(Flat(eye.Right()));
            if (SqrLength(across) == 0) across = eye.Right();
            AppendQuad(mesh, {center, across * half, kUp * half, Normalized(Cross(across, kUp)), particle.Tint},
                       Roundness);
            return;
        }
        case ParticleLook::Flat: {
            const auto [right, up] = turned(kRight, kForward);
            AppendQuad(mesh, {center, right * half, up * half, kUp, particle.Tint});
            return;
        }
        case ParticleLook::Stretched: {
            const Vec3 velocity = Mat3(toWorld) * particle.Velocity;
            const float speed = Length(velocity);
            const Vec3 heading = speed > 0 ? velocity / speed : kZero;
            const Vec3 side = Normalized(Cross(heading, toEye));
            // A particle at rest, or flying straight along the line to the eye, has no side to
            // stretch across, so it is drawn as a plain quad.
            if (SqrLength(side) == 0) {
                AppendQuad(mesh, {center, eye.Right() * half, eye.Up() * half, toEye, particle.Tint});
                return;
            }
            // The streak trails back along the way it came, but never past where it was born.
            const float wanted = 2 * half * LengthScale + speed * SpeedScale;
            // At size 0.2, speed 10 and age 0.01 the streak may be 0.3 long, even if 0.9 is
            // wanted.
            const float length = std::min(wanted, speed * particle.Age + 2 * half);
            const Vec3 middle = center - heading * (length / 2);
            AppendQuad(mesh, {middle, heading * (length / 2), side * half, toEye, particle.Tint});
            return;
        }
        case ParticleLook::Mesh: break;
    }
    if (!Mesh) return;
    // Hashing the seed gives each particle one axis for life; the shift by 0.5 lets it point to
    // either side on every axis.
    const Vec3 axis = Normalized(
        Vec3(Hash01(particle.Seed, kAxisX), Hash01(particle.Seed, kAxisY), Hash01(particle.Seed, kAxisZ)) - 0.5f);
    Quat turn = AngleAxis(particle.Rotation, SqrLength(axis) > 0 ? axis : kUp);
    if (Space == SimulationSpace::Local) turn = Owner().Rotation() * turn;
    // The mesh may already hold other effects, so the copied indices are shifted: with 120
    // vertices before it, index 3 becomes 123.
    const auto first = static_cast<uint32_t>(mesh.Positions.size());
    const engine::Mesh& shape = *Mesh;
    const float size = 2 * half;
    const Vec4 tint = particle.Tint.Rgba();
    for (size_t i = 0; i < shape.Positions.size(); ++i) {
        const Vec3 normal = shape.Normals.empty() ? kUp : shape.Normals[i];
        const Vec2 uv = shape.Uvs.empty() ? Vec2(0) : shape.Uvs[i];
        const Vec4 color = shape.Colors.empty() ? tint : tint * shape.Colors[i].Rgba();
        AddVertex(mesh, center + turn * (shape.Positions[i] * size), turn * normal, uv,
                  {color.x, color.y, color.z, color.w});
    }
    for (const uint32_t index : shape.Indices) mesh.Indices.push_back(first + index);
}

}  // namespace engine
