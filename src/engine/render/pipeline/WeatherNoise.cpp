/*
 * Fills one texture from two fields of layered lattice noise, one for clouds and one for ripples.
 * Each field is worked out once into an array, then read at neighbouring points to get the light
 * and the slopes. Those reads run past the edges, so the fields have to wrap for the picture to
 * tile. There is no random state: the same heights come out each time.
 */
#include "engine/render/pipeline/WeatherNoise.h"

#include "engine/assets/Texture.h"

namespace engine {
namespace {

constexpr int kSize = 256;

// The modulo makes column `period` hash as column 0, which lets the noise tile. The top 16 bits
// give 0 to 1, both included.
float Lattice(int x, int y, int period) {
    auto hash = static_cast<uint32_t>((x % period) * 7919 + (y % period) * 104729 + period * 1299709);
    hash = (hash ^ (hash >> 15U)) * 0x2C1B3C6DU;
    hash = (hash ^ (hash >> 12U)) * 0x297A2D39U;
    return static_cast<float>(hash >> 16U) / 65535;
}

float SmoothNoise(Vec2 place, int period) {
    const Vec2 scaled = place * static_cast<float>(period);
    const glm::ivec2 cell(scaled);
    const Vec2 t = glm::smoothstep(0.0f, 1.0f, glm::fract(scaled));
    const auto row = [&](int y) { return glm::mix(Lattice(cell.x, y, period), Lattice(cell.x + 1, y, period), t.x); };
    return glm::mix(row(cell.y), row(cell.y + 1), t.y);
}

/// Heights from 0 to 1 that can be read beyond the edges.
class Field {
public:
    Field(int period, int octaves) {
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                float sum = 0;
                float total = 0;
                for (int octave = 0; octave < octaves; ++octave) {
                    const float weight = 1.0f / static_cast<float>(1 << octave);
                    // Field(6, 4) has octaves of period 6, 13, 26 and 51; as whole numbers, they
                    // each fit the picture exactly.
                    sum += weight * SmoothNoise(Vec2(x, y) / float{kSize}, (period << octave) + octave);
                    total += weight;
                }
                heights.push_back(sum / total);
            }
        }
    }

    float At(int x, int y) const { return heights[(y % kSize) * kSize + x % kSize]; }

private:
    std::vector<float> heights;
};

}  // namespace

std::shared_ptr<Texture> MakeWeatherNoise() {
    const Field clouds(6, 4);
    const Field ripples(19, 2);
    auto texture = std::make_shared<Texture>(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float cloud = clouds.At(x, y);
            // A flat cloud of 0.6 gets 0.85 and one of 0.9 gets 0.19: thickness darkens it.
            const float light = 0.85f + 4 * (clouds.At(x + 2, y + 3) - cloud) - 2.2f * (cloud - 0.6f);
            const Vec2 slope = Vec2(ripples.At(x + 1, y), ripples.At(x, y + 1)) - ripples.At(x, y);
            // A slope of 0 is stored as 0.5, so a rise of 0.1 becomes 0.8.
            texture->SetPixel(x, y, {cloud, light, 0.5f + 3 * slope.x, 0.5f + 3 * slope.y});
        }
    }
    return texture;
}

}  // namespace engine
