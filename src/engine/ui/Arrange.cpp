/*
 * Turns the sizes children ask for into boxes, for single lines and for grids, and works out the
 * size of the layout itself. Measuring goes upwards from the children, arranging goes downwards
 * from a given area, and the two count gaps and padding alike. Nothing is kept between calls. Y
 * points up, so whatever runs from top to bottom starts at the top edge and subtracts.
 */
#include "engine/ui/Arrange.h"

#include <algorithm>
#include <numeric>

namespace engine {
namespace {

/// The padding before and after the children along an axis, in reading order: left and right, or top and bottom.
Vec2 PaddingAlong(const Padding& inset, int axis) {
    // Padding is stored as left, bottom, right, top, so the vertical pair is (w, y) to put the top
    // first.
    return axis == 0 ? Vec2(inset.x, inset.z) : Vec2(inset.w, inset.y);
}

// Expanding sets a floor of 1 and does not replace the child's own figure: beside a child with 0,
// one with 3 still gets three times the share.
float Flexibility(const LayoutSizes& child, int axis, bool expand) {
    return std::max(child.Flexible[axis], expand ? 1.0f : 0.0f);
}

/// Main-axis sizes: preferred ones, shrunk towards the minimum when they do not fit, grown by flexibility when
/// there is room.
std::vector<float> MainSizes(const LineArrangement& layout, float inner, std::span<const LayoutSizes> children,
                             std::span<const Vec2> own) {
    const int axis = layout.Axis;
    std::vector<float> sizes(children.size());
    if (!layout.ControlSize[axis]) {
        // A child beyond the end of `own` gets size 0, so a caller that leaves an axis
        // uncontrolled has to pass the present sizes.
        for (size_t i = 0; i < children.size(); ++i) sizes[i] = i < own.size() ? own[i][axis] : 0;
        return sizes;
    }
    // The maximum is taken before the subtraction because the count is unsigned: 0 - 1 would wrap
    // to a huge number of gaps.
    const float gaps = layout.Spacing * static_cast<float>(std::max<size_t>(children.size(), 1) - 1);
    float minimum = 0, preferred = 0, flexible = 0;
    for (const LayoutSizes& child : children) {
        minimum += child.Min[axis];
        // A preferred size below the minimum counts as the minimum, so `preferred` cannot fall
        // below `minimum` and the shrinking below has a proper range.
        preferred += std::max(child.Preferred[axis], child.Min[axis]);
        flexible += Flexibility(child, axis, layout.Expand[axis]);
    }
    const float room = inner - gaps;
    for (size_t i = 0; i < children.size(); ++i) {
        const LayoutSizes& child = children[i];
        const float wanted = std::max(child.Preferred[axis], child.Min[axis]);
        if (room < preferred) {
            // With minimums 20 and 60, both preferring 100, and room for 140, t is (140 - 80) /
            // (200 - 80) = 0.5 and the sizes are 60 and 80. When the two sums are equal there is
            // no range to divide by, so t is 0.
            const float t = preferred > minimum ? InverseLerp(minimum, preferred, room) : 0.0f;
            sizes[i] = Lerp(child.Min[axis], wanted, t);
        } else if (flexible > 0) {
            // With 100 to spare and flexibilities 1 and 3, the children grow by 25 and 75.
            // Dividing by the sum makes the sizes fill the room exactly.
            sizes[i] = wanted + (room - preferred) * Flexibility(child, axis, layout.Expand[axis]) / flexible;
        } else {
            sizes[i] = wanted;
        }
    }
    return sizes;
}

// The minimum is applied last and so wins over the space there is: a child can come out larger
// than `inner`.
float CrossSize(const LineArrangement& layout, float inner, const LayoutSizes& child, float own) {
    const int axis = 1 - layout.Axis;
    if (!layout.ControlSize[axis]) return own;
    const bool fills = layout.Expand[axis] || child.Flexible[axis] > 0;
    const float size = fills ? inner : std::min(child.Preferred[axis], inner);
    return std::max(size, child.Min[axis]);
}

}  // namespace

std::vector<Box> ArrangeLine(const LineArrangement& layout, const Box& area, std::span<const LayoutSizes> children,
                             std::span<const Vec2> own) {
    const int main = layout.Axis;
    const int cross = 1 - main;
    const Box inner = area.Grown(-layout.Inset);
    const std::vector<float> sizes = MainSizes(layout, inner.Size()[main], children, own);
    const float used = std::accumulate(sizes.begin(), sizes.end(), 0.0f) +
                       layout.Spacing * static_cast<float>(std::max<size_t>(children.size(), 1) - 1);
    // Held at 0 when the children overflow, so that they begin at the left or top edge and run out
    // at the far end whatever the alignment. In a column an alignment of 1 is the top, so 40 left
    // over at 0.25 puts the first child 30 below it.
    const float leftover = std::max(inner.Size()[main] - used, 0.0f);

    std::vector<Box> boxes;
    boxes.reserve(children.size());
    // Rows run rightwards from the left, columns downwards from the top.
    float along =
        main == 0 ? inner.Min.x + leftover * layout.Alignment.x : inner.Max.y - leftover * (1 - layout.Alignment.y);
    for (size_t i = 0; i < children.size(); ++i) {
        const Vec2 present = i < own.size() ? own[i] : Vec2(0);
        const float across = CrossSize(layout, inner.Size()[cross], children[i], present[cross]);
        Vec2 min;
        // The difference is not held at 0 here: a child too large across the line sticks out
        // according to the alignment, equally on both sides at 0.5.
        min[cross] = inner.Min[cross] + (inner.Size()[cross] - across) * layout.Alignment[cross];
        // In a column `along` is the top edge of the next child, while a box is made from its
        // bottom left.
        min[main] = main == 0 ? along : along - sizes[i];
        Vec2 size;
        size[main] = sizes[i];
        size[cross] = across;
        boxes.push_back(Box::At(min, size));
        along += (main == 0 ? 1.0f : -1.0f) * (sizes[i] + layout.Spacing);
    }
    return boxes;
}

LayoutSizes MeasureLine(const LineArrangement& layout, std::span<const LayoutSizes> children) {
    const int main = layout.Axis;
    const int cross = 1 - main;
    LayoutSizes total;
    for (const LayoutSizes& child : children) {
        total.Min[main] += child.Min[main];
        total.Preferred[main] += std::max(child.Preferred[main], child.Min[main]);
        // Only the children's own flexibility is passed up. `Expand` is left out, so a layout that
        // stretches its children does not thereby ask its parent for more space.
        total.Flexible[main] += child.Flexible[main];
        total.Min[cross] = std::max(total.Min[cross], child.Min[cross]);
        total.Preferred[cross] = std::max(total.Preferred[cross], std::max(child.Preferred[cross], child.Min[cross]));
        total.Flexible[cross] = std::max(total.Flexible[cross], child.Flexible[cross]);
    }
    const float gaps = layout.Spacing * static_cast<float>(std::max<size_t>(children.size(), 1) - 1);
    const Vec2 mainPadding = PaddingAlong(layout.Inset, main);
    const Vec2 crossPadding = PaddingAlong(layout.Inset, cross);
    total.Min[main] += gaps + mainPadding.x + mainPadding.y;
    total.Preferred[main] += gaps + mainPadding.x + mainPadding.y;
    total.Min[cross] += crossPadding.x + crossPadding.y;
    total.Preferred[cross] += crossPadding.x + crossPadding.y;
    return total;
}

int GridColumns(const GridArrangement& layout, float width, size_t count) {
    // A set number of columns is returned even when there are fewer children, so callers limit it
    // to the count for the width.
    if (layout.Columns > 0) return layout.Columns;
    const float inner = width - layout.Inset.x - layout.Inset.z;
    // n cells have only n - 1 gaps, so one more gap is added to the width before dividing: 320
    // wide with cells of 100 and gaps of 10 gives 330 / 110 = 3. The lower limit avoids dividing
    // by zero.
    const int fit = FloorToInt((inner + layout.Spacing.x) / std::max(layout.Cell.x + layout.Spacing.x, 1e-3f));
    // At least 1, because callers divide by the result. The inner maximum keeps the upper bound
    // from dropping below the lower one when there are no children.
    return std::clamp(fit, 1, std::max(static_cast<int>(count), 1));
}

std::vector<Box> ArrangeGrid(const GridArrangement& layout, const Box& area, size_t count) {
    const int columns = GridColumns(layout, area.Width(), count);
    const int used = std::min(columns, static_cast<int>(count));
    // Rounds up so that a part-filled last row counts: 7 children in 3 columns give 9 / 3 = 3
    // rows.
    const int rows = (static_cast<int>(count) + columns - 1) / columns;
    const Vec2 step = layout.Cell + layout.Spacing;
    const Vec2 block(static_cast<float>(used) * step.x - layout.Spacing.x,
                     static_cast<float>(rows) * step.y - layout.Spacing.y);
    const Box inner = area.Grown(-layout.Inset);
    const Vec2 leftover = glm::max(inner.Size() - block, Vec2(0));
    const Vec2 topLeft(inner.Min.x + leftover.x * layout.Alignment.x,
                       inner.Max.y - leftover.y * (1 - layout.Alignment.y));

    std::vector<Box> boxes;
    boxes.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const int index = static_cast<int>(i);
        const int rowNumber = index / columns;
        const auto column = static_cast<float>(index - rowNumber * columns);
        const auto row = static_cast<float>(rowNumber);
        // Subtracts the cell's height as well, since the box starts at its bottom: with cells of
        // 100 and gaps of 10, row 1 has its bottom 210 below the top.
        const Vec2 corner(topLeft.x + column * step.x, topLeft.y - row * step.y - layout.Cell.y);
        boxes.push_back(Box::At(corner, layout.Cell));
    }
    return boxes;
}

Vec2 MeasureGrid(const GridArrangement& layout, size_t count, float width) {
    // Without this case the formula below would take a gap off an empty grid and give less than
    // the padding.
    if (count == 0) return {layout.Inset.x + layout.Inset.z, layout.Inset.y + layout.Inset.w};
    const int columns = GridColumns(layout, width, count);
    const int used = std::min(columns, static_cast<int>(count));
    const int rows = (static_cast<int>(count) + columns - 1) / columns;
    const Vec2 step = layout.Cell + layout.Spacing;
    return {static_cast<float>(used) * step.x - layout.Spacing.x + layout.Inset.x + layout.Inset.z,
            static_cast<float>(rows) * step.y - layout.Spacing.y + layout.Inset.y + layout.Inset.w};
}

}  // namespace engine
