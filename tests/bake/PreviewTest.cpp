/*
 * Bakes a throwaway art folder holding one walker and a one-second kick, then renders the clip to
 * a strip of three frames side by side in one PNG. The test cuts the strip by pixel columns and
 * compares frames with each other instead of with a stored picture. The first and last frames
 * should match, and the middle one should not.
 */
#include <gtest/gtest.h>

#include "bake/frame/Baker.h"
#include "bake/preview/Preview.h"
#include "engine/assets/Node.h"
#include "engine/assets/Texture.h"
#include "support/TempFolder.h"

namespace bake {
namespace {

namespace fs = std::filesystem;

/// How much two frames of a strip differ, from 0 to 1.
float Difference(const engine::Texture& strip, int first, int second, int width) {
    // Adds up the distance between the two colours at each matching pixel, then divides by the
    // pixel count, so the limits below don't depend on the frame size. Frame n starts at column n
    // * width.
    float sum = 0;
    for (int y = 0; y < strip.Height(); ++y)
        for (int x = 0; x < width; ++x)
            sum +=
                glm::length(strip.GetPixel(first * width + x, y).Rgb() - strip.GetPixel(second * width + x, y).Rgb());
    return sum / static_cast<float>(width * strip.Height());
}

TEST(PreviewTest, AStripShowsTheClipMovingTheBody) {
    support::TempFolder art, content;
    art.Write("palette.yaml", "skin: \"#c68d5f\"\nred: \"#d6453d\"\nnavy: \"#24365e\"\n");
    art.Write("models/people/people.yaml",
              "kind: people\npeople:\n  walker: {skin: skin, hair: navy, top: red, legs: navy, shoes: navy}\n");
    // The keys at 0 and 1 name no bones and only the one at 0.5 bends any, so the pose leaves rest
    // and returns to it.
    art.Write("models/clips/moves.yaml", R"(
kind: clips
clips:
  Kick:
    seconds: 1
    keys:
      - {at: 0}
      - {at: 0.5, thigh.R: [-90, 0, 0], upper_arm: [0, 0, 80]}
      - {at: 1}
)");
    BakeAll(art.Path(), content.Path(), {.Progress = false});

    // The working directory belongs to the whole process. The model, clip and output paths are
    // relative to the content folder, so the strip has to be read before the old directory is put
    // back.
    const fs::path here = fs::current_path();
    fs::current_path(content.Path());
    constexpr int kWidth = 60, kFrames = 3;
    PreviewOptions options{.Models = {"models/people/walker.glb"},
                           .Output = "strip.png",
                           .Size = {kWidth, 100},
                           .Clip = "models/clips/moves.glb#Kick",
                           .Strip = kFrames,
                           .Quality = 6};
    Preview(options);
    const std::string png = engine::ReadFile("strip.png", "strip.png");
    fs::current_path(here);

    // The decoder is given a view of the string's bytes, so png must outlive this call.
    const auto strip = engine::Texture::Decode({reinterpret_cast<const uint8_t*>(png.data()), png.size()});
    ASSERT_EQ(strip->Width(), kWidth * kFrames);
    ASSERT_EQ(strip->Height(), 100);
    EXPECT_LT(Difference(*strip, 0, 2, kWidth), 0.01F) << "a one-off clip ends where it began here";
    EXPECT_GT(Difference(*strip, 0, 1, kWidth), 0.02F) << "the kick is seen in the middle frame";
}

}  // namespace
}  // namespace bake
