/*
 * Turns game time into smoothly drifting values. SmoothRandom moves a point along x with the clock
 * at a fixed y, FractalNoise sums Perlin values there at rising frequencies, and Perlin blends
 * gradients picked by hashing the lattice cell. The tables are filled once, in Perlin's
 * constructor, and the noise methods only read them. One FractalNoise, kept in the application's
 * state, serves every SmoothRandom call.
 */
#include "game/camera/effects/Noise.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"

namespace game {
namespace {

// Eases 0..1 with zero slope at both ends, so neighbouring cells join without a crease; 0.25 gives
// 0.15625.
float SCurve(float t) {
    return t * t * (3 - 2 * t);
}

// The blend factor comes first: Mix(0.25, 2, 6) is 3.
float Mix(float t, float a, float b) {
    return a + t * (b - a);
}

/// A lattice coordinate: the cell below and above, and the offsets from them.
struct Lattice {
    int b0, b1;
    float r0, r1;
};

Lattice Setup(float value) {
    // Adding N keeps t positive for values above -N, so the cast rounds down instead of towards
    // zero. For -0.25, t is 4095.75: b0 is 255, b1 wraps to 0, r0 is 0.75 and r1 is -0.25.
    const float t = value + static_cast<float>(Perlin::N);
    const int whole = static_cast<int>(t);
    return {whole & Perlin::BM, (whole + 1) & Perlin::BM, t - static_cast<float>(whole),
            t - static_cast<float>(whole) - 1};
}

/// A gradient component in [-1, 1).
float Component(engine::Random& random) {
    return static_cast<float>(random.Range(0, Perlin::B + Perlin::B) - Perlin::B) / Perlin::B;
}

/// The application's one shared noise.
struct SharedNoise {
    // Null until SmoothRandom::Noise first runs.
    std::unique_ptr<FractalNoise> Noise;
};

}  // namespace

Perlin::Perlin(engine::Random& random) {
    int i = 0;
    for (; i < B; ++i) {
        p[i] = i;
        g1[i] = Component(random);
        g2[i] = engine::Normalized(engine::Vec2{Component(random), Component(random)});
        g3[i] = engine::Normalized(engine::Vec3{Component(random), Component(random), Component(random)});
    }
    while (--i > 0) std::swap(p[i], p[random.Range(0, B)]);
    // The tables repeat past B because lookups add a hashed value to a cell index, each up to 255;
    // the sum, up to 510, then needs no further masking.
    for (i = 0; i < B + 2; ++i) {
        p[B + i] = p[i];
        g1[B + i] = g1[i];
        g2[B + i] = g2[i];
        g3[B + i] = g3[i];
    }
}

// Each end's gradient is multiplied by the offset from that end, so the result is 0 at whole x.
float Perlin::Noise(float x) const {
    const Lattice lx = Setup(x);
    const float sx = SCurve(lx.r0);
    return Mix(sx, lx.r0 * g1[p[lx.b0]], lx.r1 * g1[p[lx.b1]]);
}

float Perlin::Noise(float x, float y) const {
    const Lattice lx = Setup(x);
    const Lattice ly = Setup(y);
    // Hashing x first and then adding y gives each of the four corners its own gradient index.
    const int i = p[lx.b0];
    const int j = p[lx.b1];
    const int b00 = p[i + ly.b0], b10 = p[j + ly.b0], b01 = p[i + ly.b1], b11 = p[j + ly.b1];
    const auto at = [&](int b, float rx, float ry) { return rx * g2[b].x + ry * g2[b].y; };
    const float sx = SCurve(lx.r0);
    const float sy = SCurve(ly.r0);
    const float a = Mix(sx, at(b00, lx.r0, ly.r0), at(b10, lx.r1, ly.r0));
    const float b = Mix(sx, at(b01, lx.r0, ly.r1), at(b11, lx.r1, ly.r1));
    return Mix(sy, a, b);
}

float Perlin::Noise(float x, float y, float z) const {
    const Lattice lx = Setup(x);
    const Lattice ly = Setup(y);
    const Lattice lz = Setup(z);
    const int i = p[lx.b0];
    const int j = p[lx.b1];
    const int b00 = p[i + ly.b0], b10 = p[j + ly.b0], b01 = p[i + ly.b1], b11 = p[j + ly.b1];
    const auto at = [&](int b, float rx, float ry, float rz) { return rx * g3[b].x + ry * g3[b].y + rz * g3[b].z; };
    const float sx = SCurve(lx.r0);
    const float sy = SCurve(ly.r0);
    const float sz = SCurve(lz.r0);
    // One z face of the cell: zb is added to the hashed corner without another lookup in p, so g3
    // is indexed past B too.
    const auto layer = [&](int zb, float rz) {
        const float a = Mix(sx, at(b00 + zb, lx.r0, ly.r0, rz), at(b10 + zb, lx.r1, ly.r0, rz));
        const float b = Mix(sx, at(b01 + zb, lx.r0, ly.r1, rz), at(b11 + zb, lx.r1, ly.r1, rz));
        return Mix(sy, a, b);
    };
    return Mix(sz, layer(lz.b0, lz.r0), layer(lz.b1, lz.r1));
}

FractalNoise::FractalNoise(float inH, float inLacunarity, float inOctaves, engine::Random& random)
    : m_IntOctaves(static_cast<int>(inOctaves)), m_Lacunarity(inLacunarity), m_Noise(random), m_Octaves(inOctaves) {
    // One entry more than the whole octaves, for the fractional octave added last.
    m_Exponent.assign(static_cast<size_t>(m_IntOctaves + 1), std::pow(m_Lacunarity, -inH));
}

float FractalNoise::HybridMultifractal(float x, float y, float offset) const {
    float result = (m_Noise.Noise(x, y) + offset) * m_Exponent[0];
    float weight = result;
    x *= m_Lacunarity;
    y *= m_Lacunarity;
    int i = 1;
    for (; i < m_IntOctaves; ++i) {
        // The weight is the product of earlier signals, capped at 1 so that detail cannot grow
        // without limit. With weight 0.5 and signal 0.4, this octave adds 0.2 and the next starts
        // from weight 0.2.
        weight = std::min(weight, 1.0f);
        const float signal = (m_Noise.Noise(x, y) + offset) * m_Exponent[static_cast<size_t>(i)];
        result += weight * signal;
        weight *= signal;
        x *= m_Lacunarity;
        y *= m_Lacunarity;
    }
    const float remainder = m_Octaves - static_cast<float>(m_IntOctaves);
    // With 8.36 octaves the loop covers 8 and this adds 0.36 of the ninth, unweighted and without
    // the offset. The min matters when there are no whole octaves, as i still starts at 1.
    result += remainder * m_Noise.Noise(x, y) * m_Exponent[static_cast<size_t>(std::min(i, m_IntOctaves))];
    return result;
}

float FractalNoise::RidgedMultifractal(float x, float y, float offset, float gain) const {
    // Highest where the noise crosses zero, which makes the ridges. With offset 1 and noise 0.2
    // the signal is 0.8, squared to 0.64; a gain of 2 then gives the next octave full weight.
    float signal = offset - std::abs(m_Noise.Noise(x, y));
    signal *= signal;
    float result = signal;
    for (int i = 1; i < m_IntOctaves; ++i) {
        x *= m_Lacunarity;
        y *= m_Lacunarity;
        const float weight = engine::Clamp01(signal * gain);
        signal = offset - std::abs(m_Noise.Noise(x, y));
        signal *= signal * weight;
        result += signal * m_Exponent[static_cast<size_t>(i)];
    }
    return result;
}

float FractalNoise::BrownianMotion(float x, float y) const {
    float result = 0;
    int i = 0;
    for (; i < m_IntOctaves; ++i) {
        result += m_Noise.Noise(x, y) * m_Exponent[static_cast<size_t>(i)];
        x *= m_Lacunarity;
        y *= m_Lacunarity;
    }
    const float remainder = m_Octaves - static_cast<float>(m_IntOctaves);
    return result + remainder * m_Noise.Noise(x, y) * m_Exponent[static_cast<size_t>(std::min(i, m_IntOctaves))];
}

FractalNoise& SmoothRandom::Noise() {
    SharedNoise& shared = engine::App().State<SharedNoise>();
    // Built on first use, which draws from the application's random sequence at that moment.
    if (!shared.Noise) shared.Noise = std::make_unique<FractalNoise>(kH, kLacunarity, kOctaves, engine::App().Random());
    return *shared.Noise;
}

engine::Vec3 SmoothRandom::GetVector3(float speed) {
    const float time = static_cast<float>(engine::App().World().Time().Now()) * 0.01f * speed;
    const FractalNoise& noise = Noise();
    // Three separate y rows of the same noise, so the components differ while sharing one clock.
    return {noise.HybridMultifractal(time, 15.73f, 0), noise.HybridMultifractal(time, 63.94f, 0),
            noise.HybridMultifractal(time, 0.2f, 0)};
}

float SmoothRandom::Get(float speed) {
    // Runs a hundred times slower than GetVector3 for the same speed, and the offset raises the
    // signal of each whole octave.
    const float time = static_cast<float>(engine::App().World().Time().Now()) * 0.0001f * speed;
    return Noise().HybridMultifractal(time, 15.7f, 0.65f);
}

}  // namespace game
