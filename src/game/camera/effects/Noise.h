#pragma once

#include <array>
#include <memory>

#include "engine/core/Math.h"

namespace engine {
class Random;
}

namespace game {

/// Gradient noise on a lattice of 256, in one, two and three dimensions. Its tables are drawn from `random`.
class Perlin {
public:
    static constexpr int B = 256;
    static constexpr int BM = 255;
    static constexpr int N = 4096;

    explicit Perlin(engine::Random& random);

    float Noise(float x) const;
    float Noise(float x, float y) const;
    float Noise(float x, float y, float z) const;

private:
    std::array<int, B + B + 2> p{};
    std::array<float, B + B + 2> g1{};
    std::array<engine::Vec2, B + B + 2> g2{};
    std::array<engine::Vec3, B + B + 2> g3{};
};

/// Octaves of Perlin noise: Brownian motion, and the hybrid and ridged multifractals.
class FractalNoise {
public:
    FractalNoise(float inH, float inLacunarity, float inOctaves, engine::Random& random);

    float HybridMultifractal(float x, float y, float offset) const;
    float RidgedMultifractal(float x, float y, float offset, float gain) const;
    float BrownianMotion(float x, float y) const;

private:
    std::vector<float> m_Exponent;
    int m_IntOctaves = 0;
    float m_Lacunarity = 2;
    Perlin m_Noise;
    float m_Octaves = 0;
};

/// Smooth random values over game time, from one shared fractal noise.
class SmoothRandom {
public:
    static constexpr float kH = 1.27f;
    static constexpr float kLacunarity = 2.04f;
    static constexpr float kOctaves = 8.36f;

    /// Three values in about [-1, 1] that drift at `speed`.
    static engine::Vec3 GetVector3(float speed);
    static float Get(float speed);

private:
    static FractalNoise& Noise();
};

}  // namespace game
