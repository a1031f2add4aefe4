#pragma once

#include <span>
#include <vector>

#include "engine/ui/Box.h"

namespace engine {

/// What a child of a layout asks for, per axis.
struct LayoutSizes {
    Vec2 Min{0, 0};
    Vec2 Preferred{0, 0};
    Vec2 Flexible{0, 0};  ///< its share of space left over, relative to its siblings'
};

/// Left, bottom, right, top.
using Padding = Vec4;

/// A row (axis 0) or a column (axis 1) of children, in sibling order: left to right, or top to bottom.
struct LineArrangement {
    int Axis = 0;
    Padding Inset{0, 0, 0, 0};
    float Spacing = 0;
    /// Where children that do not fill the layout sit in it: (0, 0) bottom left, (0.5, 1) top middle.
    Vec2 Alignment{0, 1};
    /// Whether the layout sets its children's width and height, or leaves them at their own size.
    glm::bvec2 ControlSize{true, true};
    /// Whether children share out the space beyond their preferred sizes even without flexible sizes of their own.
    glm::bvec2 Expand{false, false};
};

/// Boxes for the children within `area`, which is the layout's own rectangle. For an axis that the layout does not
/// control, `own` gives the child's present size.
std::vector<Box> ArrangeLine(const LineArrangement& layout, const Box& area, std::span<const LayoutSizes> children,
                             std::span<const Vec2> own = {});
/// The layout's own sizes, from those of its children.
LayoutSizes MeasureLine(const LineArrangement& layout, std::span<const LayoutSizes> children);

/// Equal cells, filled row by row from the top left.
struct GridArrangement {
    Padding Inset{0, 0, 0, 0};
    Vec2 Cell{100, 100};
    Vec2 Spacing{0, 0};
    int Columns = 0;  ///< 0: as many as fit the width
    Vec2 Alignment{0, 1};
};

int GridColumns(const GridArrangement& layout, float width, size_t count);
std::vector<Box> ArrangeGrid(const GridArrangement& layout, const Box& area, size_t count);
/// The grid's preferred size; `width` settles how many columns a grid of unset columns has.
Vec2 MeasureGrid(const GridArrangement& layout, size_t count, float width);

}  // namespace engine
