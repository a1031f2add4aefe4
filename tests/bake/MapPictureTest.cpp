/*
 * Draws maps of cities made by hand from level squares, then reads pixels back at world positions
 * to check which way is up, where shadows fall and that drawing twice gives equal bytes. All
 * squares go into the shell of sector 0.
 */
#include <gtest/gtest.h>

#include "bake/city/map/MapPicture.h"
#include "engine/assets/Texture.h"

namespace bake::city {
namespace {

/// A square of `size` metres at `height`, seen from above.
void AddSquare(City& city, Vec2 centre, float size, float height, engine::Color color) {
    // The corners run so that both triangles face up; `centre.y` is the world's z.
    const float h = size / 2;
    const Vec3 a(centre.x - h, height, centre.y - h), b(centre.x - h, height, centre.y + h),
        c(centre.x + h, height, centre.y + h), d(centre.x + h, height, centre.y - h);
    Triangles& shell = city.Sectors[0].Shell;
    shell.push_back({{a, b, c}, color});
    shell.push_back({{a, c, d}, color});
}

engine::Color PixelAt(const engine::Texture& map, Vec2 world) {
    // The picture covers 2 * kWorldHalf each way. Row 0 is the north edge, so z is taken from
    // kWorldHalf where x is added to it.
    const float perPixel = 2 * kWorldHalf / static_cast<float>(map.Width());
    return map.GetPixel(static_cast<int>((world.x + kWorldHalf) / perPixel),
                        static_cast<int>((kWorldHalf - world.y) / perPixel));
}

TEST(MapPictureTest, NorthIsUpAndTallThingsShadowTheSouthEast) {
    City city;
    const engine::Color grass{0.4F, 0.7F, 0.3F, 1}, roof{0.9F, 0.2F, 0.2F, 1};
    AddSquare(city, {0, 0}, 400, kKerbHeight, grass);
    AddSquare(city, {100, 150}, 20, 40, roof);  // a tower in the north-east
    const MapView view{.Size = 256};
    const std::string png = DrawMap(city, view);
    const auto map = engine::Texture::Decode({reinterpret_cast<const uint8_t*>(png.data()), png.size()});
    ASSERT_EQ(map->Width(), 256);

    EXPECT_GT(PixelAt(*map, {100, 150}).r, 0.7F) << "the roof is where the tower stands";
    EXPECT_LT(PixelAt(*map, {100, -150}).r, 0.5F) << "and not mirrored to the south";
    EXPECT_GT(PixelAt(*map, {450, 450}).b, PixelAt(*map, {450, 450}).r) << "the sea is all round";

    // The tower covers x from 90 to 110 and z from 140 to 160, so the first point lies just off
    // its north-west corner and the second just off its south-east one.
    const float lit = PixelAt(*map, {85, 170}).g, shaded = PixelAt(*map, {118, 130}).g;
    EXPECT_NEAR(lit, PixelAt(*map, {-100, -100}).g, 0.02F) << "no shadow towards the sun";
    EXPECT_LT(shaded, lit * 0.85F) << "a shadow away from it";
}

TEST(MapPictureTest, TheSameCityGivesTheSameBytes) {
    City city;
    AddSquare(city, {-30, 40}, 50, 12, {0.5F, 0.5F, 0.6F, 1});
    EXPECT_EQ(DrawMap(city, {.Size = 64}), DrawMap(city, {.Size = 64}));
}

}  // namespace
}  // namespace bake::city
