/*
 * Bakes a small art folder, one palette and two box recipes, into an output folder over and over,
 * and tells from the returned counts and the files on disk which recipes ran. The fixture gives
 * each test fresh folders. What one Bake call leaves in the output decides what the next has to
 * do, so the order of the steps within a test matters.
 */
#include <gtest/gtest.h>

#include "bake/frame/Baker.h"
#include "engine/assets/Node.h"
#include "support/TempFolder.h"

namespace bake {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBox = "kind: model\nshapes:\n  - {box: [1, 1, 1], color: red}\n";
// Only the `at` line differs from kBox, which is enough to change the baked bytes and so to count
// as written.
constexpr const char* kRaisedBox = "kind: model\nat: [0, 1, 0]\nshapes:\n  - {box: [1, 1, 1], color: red}\n";

class BakerTest : public testing::Test {
protected:
    BakerTest() {
        art.Write("palette.yaml", "red: \"#d6453d\"\n");
        art.Write("props/box.yaml", kBox);
        art.Write("props/crate.yaml", kBox);
    }

    BakeReport Bake(const std::string& version = "1") const {
        return BakeAll(art.Path(), output.Path(), {.Progress = false, .Version = version});
    }

    support::TempFolder art, output;
};

TEST_F(BakerTest, BakesAgainOnlyWhatChanged) {
    EXPECT_EQ(Bake().Baked, 2);
    ASSERT_TRUE(fs::exists(output.Path() / "props/box.glb"));
    EXPECT_EQ(Bake().Baked, 0);

    art.Write("props/crate.yaml", kRaisedBox);
    const BakeReport changed = Bake();
    EXPECT_EQ(changed.Baked, 1);
    EXPECT_EQ(changed.Written, 1);

    // The recipe is the same as before, so the missing output alone must bring on this bake.
    fs::remove(output.Path() / "props/box.glb");
    EXPECT_EQ(Bake().Baked, 1);
    EXPECT_TRUE(fs::exists(output.Path() / "props/box.glb"));

    // Neither recipe changed, but both take `red` from the palette, so both are baked again.
    art.Write("palette.yaml", "red: \"#ff0000\"\n");
    EXPECT_EQ(Bake().Baked, 2);
    EXPECT_EQ(Bake("2").Baked, 2) << "a new baker bakes everything";
}

TEST_F(BakerTest, RemovesWhatNoRecipeMakesAnyMore) {
    Bake();
    fs::remove(art.Path() / "props/crate.yaml");
    EXPECT_EQ(Bake().Removed, 1);
    EXPECT_FALSE(fs::exists(output.Path() / "props/crate.glb"));
    EXPECT_TRUE(fs::exists(output.Path() / "props/box.glb"));
}

TEST_F(BakerTest, ABadRecipeNamesItsFileAndLine) {
    art.Write("props/broken.yaml", "kind: model\nshapes:\n  - {box: [1, 1, 1], color: mauve}\n");
    try {
        Bake();
        FAIL() << "a colour missing from the palette was baked";
    } catch (const engine::ContentError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find("broken.yaml:3:"), std::string::npos) << text;
        EXPECT_NE(text.find("mauve"), std::string::npos) << text;
    }
    art.Write("props/broken.yaml", "kind: modle\n");
    EXPECT_THROW(Bake(), engine::ContentError);

    art.Write("props/broken.yaml", kBox);
    EXPECT_EQ(Bake().Baked, 2) << "the box, baked before the broken recipe, was kept; the crate after it was not baked";
}

}  // namespace
}  // namespace bake
