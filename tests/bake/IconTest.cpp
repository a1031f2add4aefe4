/*
 * Bakes a recipe of one small icon in memory, decodes the PNG with the engine's own texture reader
 * and checks single pixels, mostly by their alpha. No files are written.
 */
#include <span>

#include <gmock/gmock.h>

#include "bake/icons/IconRecipe.h"
#include "engine/assets/Node.h"
#include "engine/assets/Texture.h"

namespace bake {
namespace {

std::shared_ptr<engine::Texture> Icon(const std::string& shapes) {
    // The shapes are pasted in after the key `it`, so they must be YAML that fits on that line;
    // the key also names the output, icons/it.png.
    const Recipe recipe{"icons", engine::Node::Parse("kind: icons\nsize: [16, 8]\nicons:\n  it: " + shapes, "t.yaml")};
    const std::string png = BakeIcons(recipe).at("icons/it.png");
    return engine::Texture::Decode(std::span(reinterpret_cast<const uint8_t*>(png.data()), png.size()));
}

float Alpha(const engine::Texture& icon, int x, int y) {
    return icon.GetPixel(x, y).a;
}

TEST(IconTest, ShapesFillWhiteAndACutTakesOutWhatLiesUnderIt) {
    // The cut runs from x = 10 to 14, so pixel 11 falls inside it and pixel 15 beyond.
    const auto icon = Icon("[{rect: [0, 0, 16, 8]}, {disc: [4, 4, 2]}, {rect: [10, 0, 4, 8], cut: true}]");
    ASSERT_EQ(icon->Width(), 16);
    ASSERT_EQ(icon->Height(), 8);
    EXPECT_FLOAT_EQ(Alpha(*icon, 1, 1), 1);
    EXPECT_EQ(icon->GetPixel(1, 1).Rgb(), engine::kWhite.Rgb());
    EXPECT_FLOAT_EQ(Alpha(*icon, 4, 4), 1) << "a shape over a shape stays filled";
    EXPECT_FLOAT_EQ(Alpha(*icon, 11, 4), 0) << "cut";
    EXPECT_FLOAT_EQ(Alpha(*icon, 15, 4), 1) << "beyond the cut";
}

TEST(IconTest, ASlantedEdgeIsSmoothedAndARingIsHollow) {
    // A triangle over the lower left half: the pixels on its diagonal are half covered.
    const auto slant = Icon("[{poly: [[0, 0], [8, 8], [0, 8]]}]");
    EXPECT_NEAR(Alpha(*slant, 3, 3), 0.5f, 0.15f);
    EXPECT_FLOAT_EQ(Alpha(*slant, 1, 6), 1);
    EXPECT_FLOAT_EQ(Alpha(*slant, 6, 1), 0);
    const auto ring = Icon("[{ring: [8, 4, 4, 2]}]");
    EXPECT_FLOAT_EQ(Alpha(*ring, 8, 4), 0) << "its hole";
    // The middle of this pixel is about 2.5 from the ring's centre at (8, 4), between the hole and
    // the outer edge.
    EXPECT_GT(Alpha(*ring, 5, 4), 0.9f);
}

TEST(IconTest, AShapeOfNoKnownKindOrAPolygonOfTwoPointsIsAnError) {
    EXPECT_THROW(Icon("[{star: [1, 2]}]"), engine::ContentError);
    EXPECT_THROW(Icon("[{poly: [[0, 0], [4, 4]]}]"), engine::ContentError);
}

}  // namespace
}  // namespace bake
