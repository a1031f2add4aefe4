/*
 * Checks the arithmetic that places, lays out and fills interface boxes, without an Application or
 * a scene. Rectangles go in as plain values and come back as boxes, sizes or overlay triangles, to
 * be compared with numbers worked out by hand. The y axis points up, so the top of a box is its
 * Max.y, and rows and columns start from there. Drawn shapes are judged by their vertices and by
 * the summed area of their triangles.
 */
#include <gmock/gmock.h>

#include "engine/render/Overlay.h"
#include "engine/ui/Arrange.h"
#include "engine/ui/Box.h"
#include "engine/ui/Drawing.h"
#include "support/Near.h"

namespace engine {
namespace {

TEST(Anchoring, PlacesByAnchorsPivotAndOffsetsAndFitsBack) {
    // 400 by 200 with its centre at (300, 150), so the centred box of 100 by 40 in the first case
    // runs from 250 to 350 and from 130 to 170.
    const Box parent{{100, 50}, {500, 250}};
    const struct {
        Anchoring Hang;
        Box Expected;
    } cases[] = {
        {{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}}, {{250, 130}, {350, 170}}},
        {{{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 40}}, {{110, 70}, {210, 110}}},
        {{{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 40}}, {{390, 200}, {490, 240}}},
        // Stretched across: the size adds to the span of the anchors.
        {{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}}, {{110, 60}, {490, 240}}},
        {{{0, 1}, {1, 1}, {0.5f, 1}, {0, -5}, {0, 30}}, {{100, 215}, {500, 245}}},
    };
    for (const auto& [hang, expected] : cases) {
        const Box placed = PlaceInParent(parent, hang);
        EXPECT_THAT(placed.Min, support::IsWithin(expected.Min, 1e-3f));
        EXPECT_THAT(placed.Max, support::IsWithin(expected.Max, 1e-3f));
        // The inverse: with the anchors and pivot of hang, position and size are worked back from
        // the placed box.
        const Anchoring back = FitToBox(parent, hang, placed);
        EXPECT_THAT(back.Position, support::IsWithin(hang.Position, 1e-3f));
        EXPECT_THAT(back.Size, support::IsWithin(hang.Size, 1e-3f));
    }
}

TEST(CanvasScale, TheReferenceAreaFitsEveryScreen) {
    const Vec2 reference(1920, 1080);
    const struct {
        Vec2 Screen;
        float Scale;
    } cases[] = {{{1024, 768}, 1024 / 1920.0f}, {{1280, 720}, 1280 / 1920.0f}, {{2560, 1080}, 1}, {{1920, 1080}, 1}};
    for (const auto& [screen, scale] : cases) {
        // Expand takes the smaller ratio: for 1024 by 768 that is 0.533, not 0.711. The screen is
        // then 1920 by 1440 in reference units, and nothing of the reference area is cut off.
        const float found = CanvasScale(screen, reference, ScaleMode::Expand);
        EXPECT_FLOAT_EQ(found, scale);
        EXPECT_GE(screen.x / found, reference.x - 1e-3f);
        EXPECT_GE(screen.y / found, reference.y - 1e-3f);
    }
    // The ratios are 2 across and 1 down; Match at 0.5 gives their geometric mean, while Shrink
    // below takes the larger.
    EXPECT_FLOAT_EQ(CanvasScale({3840, 1080}, reference, ScaleMode::Match, 0.5f), std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(CanvasScale({3840, 1080}, reference, ScaleMode::Shrink), 2);
}

TEST(ScaleAndTurn, KeepsTheCentreAndTurnsCounterClockwise) {
    const Affine map = ScaleAndTurnAbout({10, 10}, {2, 2}, 90);
    EXPECT_THAT(Apply(map, Vec2(10, 10)), support::IsWithin(Vec2(10, 10), 1e-4f));
    // One unit right of the centre becomes two by scaling, and the quarter turn points it up.
    EXPECT_THAT(Apply(map, Vec2(11, 10)), support::IsWithin(Vec2(10, 12), 1e-4f));
    EXPECT_FLOAT_EQ(ScaleOf(map), 2);
}

// The arguments start with the preferred size, unlike the struct, which starts with the minimum.
LayoutSizes Sized(Vec2 preferred, Vec2 flexible = {0, 0}, Vec2 min = {0, 0}) {
    return {min, preferred, flexible};
}

TEST(LineLayout, RowSharesTheRoomByFlexibilityAndShrinksTowardsTheMinimum) {
    LineArrangement row;
    row.Inset = {10, 10, 10, 10};
    row.Spacing = 5;
    const Box area{{0, 0}, {220, 60}};
    const std::vector<LayoutSizes> children{Sized({50, 20}), Sized({50, 20}, {1, 0}), Sized({50, 20}, {3, 1})};
    const auto boxes = ArrangeLine(row, area, children);
    // 200 inside, 10 of gaps, 150 preferred: 40 more, a quarter and three quarters.
    ASSERT_EQ(boxes.size(), 3U);
    // Not flexible across, so it keeps its height of 20 and sits at the top of the inside, y = 50.
    EXPECT_EQ(boxes[0], (Box{{10, 30}, {60, 50}}));
    EXPECT_EQ(boxes[1], (Box{{65, 30}, {125, 50}}));
    EXPECT_EQ(boxes[2], (Box{{130, 10}, {210, 50}}));  // flexible across: it fills the height

    const std::vector<LayoutSizes> tight{Sized({100, 10}, {}, {50, 10}), Sized({100, 10}, {}, {50, 10})};
    // 175 less 20 of inset and 5 of gap leaves 150 for a preferred 200: each gives up 25 and stays
    // above its minimum of 50. The second starts at 10 + 75 + 5.
    const auto shrunk = ArrangeLine(row, Box{{0, 0}, {175, 30}}, tight);
    EXPECT_FLOAT_EQ(shrunk[0].Width(), 75);
    EXPECT_FLOAT_EQ(shrunk[1].Min.x, 90);

    const LayoutSizes measured = MeasureLine(row, children);
    // 150 preferred, 10 of gaps and 20 of inset make 180; across, the tallest child's 20 and 20 of
    // inset make 40.
    EXPECT_EQ(measured.Preferred, Vec2(180, 40));
}

TEST(LineLayout, ColumnRunsDownFromTheTopAndAlignsWhatIsLeft) {
    LineArrangement column;
    column.Axis = 1;
    column.Spacing = 10;
    column.Alignment = {0.5f, 0.5f};
    // Widths are left to the children and read from own; heights are set by the layout, so the
    // zeros in own do not matter.
    column.ControlSize = {false, true};
    const std::vector<LayoutSizes> children{Sized({40, 30}), Sized({80, 50})};
    const std::vector<Vec2> own{{40, 0}, {80, 0}};
    const auto boxes = ArrangeLine(column, Box{{0, 0}, {100, 190}}, children, own);
    // 90 used of 190: 50 above, 50 below.
    EXPECT_EQ(boxes[0], (Box{{30, 110}, {70, 140}}));
    EXPECT_EQ(boxes[1], (Box{{10, 50}, {90, 100}}));
}

TEST(GridLayout, FillsRowsFromTheTopLeftWithAsManyColumnsAsFit) {
    GridArrangement grid;
    grid.Cell = {100, 50};
    grid.Spacing = {10, 10};
    grid.Inset = {5, 5, 5, 5};
    EXPECT_EQ(GridColumns(grid, 340, 10), 3);  // 330 inside fits 3 cells of 100 with 2 gaps
    const auto boxes = ArrangeGrid(grid, Box{{0, 0}, {340, 300}}, 4);
    EXPECT_EQ(boxes[0], (Box{{5, 245}, {105, 295}}));
    EXPECT_EQ(boxes[2], (Box{{225, 245}, {325, 295}}));
    // The fourth cell wraps to the second row, 60 lower: a cell of 50 and a gap of 10.
    EXPECT_EQ(boxes[3], (Box{{5, 185}, {105, 235}}));
    EXPECT_EQ(MeasureGrid(grid, 4, 340), Vec2(330, 120));
    grid.Columns = 2;
    // With the columns fixed, the width of 0 plays no part: 200 + 10 + 10 across, and 5 cells need
    // 3 rows, 150 + 20 + 10.
    EXPECT_EQ(MeasureGrid(grid, 5, 0), Vec2(220, 180));
}

float Area(const Overlay& overlay) {
    float area = 0;
    const auto vertices = overlay.Vertices();
    const auto indices = overlay.Indices();
    // Adding to i keeps the test right for an empty list, where size() - 2 would wrap round.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vec2 a = vertices[indices[i]].Position;
        const Vec2 b = vertices[indices[i + 1]].Position;
        const Vec2 c = vertices[indices[i + 2]].Position;
        // The absolute value makes the winding irrelevant; triangles that overlap are counted
        // twice.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

TEST(Filling, RadialFillSweepsItsShareOfTheRectangleFromItsOrigin) {
    const Box rect{{0, 0}, {200, 100}};
    // All are multiples of an eighth, where the share of a turn about a square's centre equals the
    // share of its area; at angles between, the two differ.
    for (const float amount : {0.125f, 0.25f, 0.5f, 0.625f, 0.75f, 1.0f}) {
        Overlay overlay;
        DrawFilled(overlay, {}, Affine(1), rect, {}, FillMethod::Radial, FillOrigin::Top, amount, true, kWhite);
        EXPECT_NEAR(Area(overlay), amount * 20000, 1) << amount;
    }
    // A quarter clockwise from the top covers the top right; counter-clockwise the top left.
    const auto clockwise = RadialFillOutline(FillOrigin::Top, 0.25f, true);
    const auto counter = RadialFillOutline(FillOrigin::Top, 0.25f, false);
    EXPECT_THAT(clockwise, testing::Contains(support::IsWithin(Vec2(1, 1), 1e-4f)));
    EXPECT_THAT(counter, testing::Contains(support::IsWithin(Vec2(0, 1), 1e-4f)));
    Overlay none;
    DrawFilled(none, {}, Affine(1), rect, {}, FillMethod::Radial, FillOrigin::Top, 0, true, kWhite);
    EXPECT_TRUE(none.Vertices().empty());
}

TEST(Filling, LinearFillCutsFromItsSideAndCarriesTheTexture) {
    Overlay overlay;
    DrawFilled(overlay, {}, Affine(1), Box{{0, 0}, {200, 100}}, {}, FillMethod::Horizontal, FillOrigin::Right, 0.25f,
               false, kWhite);
    float left = kInfinity;
    float leftU = 1;
    for (const OverlayVertex& vertex : overlay.Vertices()) {
        left = std::min(left, vertex.Position.x);
        leftU = std::min(leftU, vertex.Uv.x);
    }
    // A quarter of 200 is kept at the right, from 150 on, and u starts at 0.75: the texture is
    // cut, not squeezed.
    EXPECT_FLOAT_EQ(left, 150);
    EXPECT_FLOAT_EQ(leftU, 0.75f);
    EXPECT_NEAR(Area(overlay), 5000, 1e-3);
}

TEST(Slicing, CornersKeepTheirSizeAndShrinkTogetherWhenTheyMeet) {
    Overlay overlay;
    const Vec4 border(20, 10, 20, 10);
    DrawSliced(overlay, {}, Affine(1), Box{{0, 0}, {300, 100}}, {}, border, Vec4(0.25f), kWhite);
    // 4 by 4 vertices make 9 cells of 6 indices. Vertex 5 is the inner corner at the bottom left,
    // 10 the one at the top right; v runs down, so a bottom border of 0.25 gives 0.75.
    ASSERT_EQ(overlay.Vertices().size(), 16U);
    EXPECT_EQ(overlay.Indices().size(), 54U);
    EXPECT_EQ(overlay.Vertices()[5].Position, Vec2(20, 10));
    EXPECT_EQ(overlay.Vertices()[5].Uv, Vec2(0.25f, 0.75f));
    EXPECT_EQ(overlay.Vertices()[10].Position, Vec2(280, 90));
    EXPECT_NEAR(Area(overlay), 30000, 1e-2);

    Overlay narrow;
    DrawSliced(narrow, {}, Affine(1), Box{{0, 0}, {20, 100}}, {}, border, Vec4(0.25f), kWhite, false);
    // Borders of 20 and 20 do not fit a width of 20 and shrink to 10 each; those of 10 fit the
    // height and stay.
    EXPECT_EQ(narrow.Vertices()[5].Position, Vec2(10, 10));
    // Without the middle cell 8 are left, 8 * 6 = 48, and cells of no width are still counted.
    EXPECT_EQ(narrow.Indices().size(), 48U);
}

}  // namespace
}  // namespace engine
