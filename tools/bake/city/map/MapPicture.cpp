/*
 * Paints the city from above into a PNG. DrawMap fills a canvas larger than the picture with the
 * triangles of every sector, keeping the highest surface at each pixel, then casts shadows from
 * the finished heights and averages the samples down. Shadows must wait until all triangles are
 * in, since any of them may rise between a pixel and the sun.
 */
#include "bake/city/map/MapPicture.h"

#include "engine/assets/Texture.h"

namespace bake::city {
namespace {

/// Each pixel of the map is the average of this many across and down.
constexpr int kSamples = 2;
/// The way light comes from on the map, and how steeply: shadows are this many metres long for each metre of height.
constexpr Vec2 kToSun{-0.6F, 0.8F};
constexpr float kShadowPerHeight = 0.55F, kShadowDarkness = 0.72F, kLongestShadow = 90;
/// Higher roofs are drawn a little lighter, so that towers stand out from the streets.
constexpr float kLighterPerMetre = 0.0025F;

// Height and Colour share one index, y * Size + x, with row 0 in the north. Heights start at sea
// level, so whatever lies lower stays hidden under the sea's colour.
struct Canvas {
    int Size = 0;
    float Scale = 0;  ///< pixels per metre
    std::vector<float> Height;
    std::vector<Vec3> Colour;

    explicit Canvas(int size, Vec3 sea)
        : Size(size),
          Scale(static_cast<float>(size) / (2 * kWorldHalf)),
          Height(static_cast<size_t>(size) * size, kSeaLevel),
          Colour(static_cast<size_t>(size) * size, sea) {}

    Vec2 ToPixel(Vec3 world) const { return {(world.x + kWorldHalf) * Scale, (kWorldHalf - world.z) * Scale}; }

    /// Keeps the highest surface at each pixel centre that the triangle covers.
    void Fill(const Triangle& triangle) {
        const auto& c = triangle.Corners;
        const Vec3 normal = glm::cross(c[1] - c[0], c[2] - c[0]);
        const float area = glm::length(normal);
        // Also drops triangles without area, which have no normal to light.
        if (area <= 0 || normal.y <= 0.05F * area) return;  // walls and undersides are not seen from above
        // At most 1, for a slope that faces the light squarely; a flat roof gets 0.8 + 0.2 * 0.77
        // = 0.95.
        const float light =
            0.8F + 0.2F * glm::dot(glm::normalize(normal), glm::normalize(Vec3(kToSun.x, 1.2F, kToSun.y)));
        const Vec3 colour = triangle.Color.Rgb() * light;
        const Vec2 a = ToPixel(c[0]), b = ToPixel(c[1]), d = ToPixel(c[2]);
        // Twice the area on the map, with a sign. Dividing by it below makes the weights positive
        // inside the triangle whichever way round its corners run.
        const float doubled = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
        if (std::abs(doubled) < 1e-6F) return;
        // The clamped bounds cut off what reaches beyond the map and keep the indices valid.
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, d.x})))),
                  x1 = std::min(Size - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, d.x})))),
                  y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, d.y})))),
                  y1 = std::min(Size - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, d.y}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const Vec2 p(static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F);
                const float wa = ((b.x - p.x) * (d.y - p.y) - (b.y - p.y) * (d.x - p.x)) / doubled;
                const float wb = ((d.x - p.x) * (a.y - p.y) - (d.y - p.y) * (a.x - p.x)) / doubled;
                const float wd = 1 - wa - wb;
                // A pixel centre right on an edge counts as covered, so that triangles side by
                // side leave no gap.
                if (wa < 0 || wb < 0 || wd < 0) continue;
                const float height = wa * c[0].y + wb * c[1].y + wd * c[2].y;
                const size_t at = static_cast<size_t>(y) * Size + x;
                // At equal heights the later triangle wins, so detail flush with the shell of its
                // sector shows.
                if (height < Height[at]) continue;
                Height[at] = height;
                // A roof at 100 m is drawn 1.25 times as bright; ground below 0 is not darkened.
                Colour[at] = colour * (1 + kLighterPerMetre * std::max(0.F, height));
            }
        }
    }

    /// Darkens what something nearer the sun rises above.
    void Shade() {
        std::vector<Vec3> shaded = Colour;
        const Vec2 step = glm::normalize(Vec2(kToSun.x, -kToSun.y));  // rows run southwards
        const int longest = static_cast<int>(kLongestShadow * Scale);
        for (int y = 0; y < Size; ++y) {
            for (int x = 0; x < Size; ++x) {
                const size_t at = static_cast<size_t>(y) * Size + x;
                // Walks towards the sun a pixel at a time. At 2 pixels per metre, something 20 m
                // higher casts 20 * 0.55 * 2 = 22 pixels of shadow, so it counts only if met
                // within that distance. The first hit ends the walk, so a pixel is darkened once
                // however many things stand in the way.
                for (int k = 1; k <= longest; ++k) {
                    const int sx = x + static_cast<int>(std::round(step.x * static_cast<float>(k)));
                    const int sy = y + static_cast<int>(std::round(step.y * static_cast<float>(k)));
                    if (sx < 0 || sy < 0 || sx >= Size || sy >= Size) break;
                    const float rise = Height[static_cast<size_t>(sy) * Size + sx] - Height[at];
                    if (rise * kShadowPerHeight * Scale > static_cast<float>(k)) {
                        shaded[at] *= kShadowDarkness;
                        break;
                    }
                }
            }
        }
        Colour = std::move(shaded);
    }
};

}  // namespace

std::string DrawMap(const City& city, const MapView& view) {
    Canvas canvas(view.Size * kSamples, view.Sea.Rgb());
    for (const auto& [index, sector] : city.Sectors) {
        // Ground needs no pass of its own, because Pen::Ground draws into the shell as well.
        for (const Triangles* part : {&sector.Shell, &sector.Detail})
            for (const Triangle& triangle : *part) canvas.Fill(triangle);
    }
    canvas.Shade();
    engine::Texture picture(view.Size, view.Size);
    for (int y = 0; y < view.Size; ++y) {
        for (int x = 0; x < view.Size; ++x) {
            // Averaging after the shadows are cast softens their edges along with those of the
            // roofs.
            Vec3 sum(0);
            for (int dy = 0; dy < kSamples; ++dy)
                for (int dx = 0; dx < kSamples; ++dx)
                    sum += canvas.Colour[static_cast<size_t>(y * kSamples + dy) * canvas.Size + x * kSamples + dx];
            const Vec3 mean = sum / static_cast<float>(kSamples * kSamples);
            picture.SetPixel(x, y, {mean.x, mean.y, mean.z, 1});
        }
    }
    return picture.EncodePng();
}

}  // namespace bake::city
