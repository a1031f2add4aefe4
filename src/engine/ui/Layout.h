#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Arrange.h"

namespace engine {

class Object;
class Rect;
template <class T>
class Fields;

/// Overrides what a layout hears of an object's sizes. A negative value leaves that one to the object.
class LayoutElement : public Component {
public:
    Vec2 MinSize{-1, -1};
    Vec2 PreferredSize{-1, -1};
    Vec2 FlexibleSize{-1, -1};
    bool IgnoreLayout = false;  ///< the layout above leaves it alone, to its own anchors

    static void Describe(Fields<LayoutElement>& fields);
};

/// Places the object's children in its rectangle. Children that are inactive, have no `Rect`, or ignore layout are
/// left out.
class LayoutGroup : public Component {
public:
    Padding Inset{0, 0, 0, 0};  ///< left, bottom, right, top

    static void Describe(Fields<LayoutGroup>& fields);

    /// Boxes for the children, in the object's rectangle's units.
    virtual std::vector<Box> Arrange(const Box& area, const std::vector<Rect*>& children) const = 0;
    /// The group's sizes, from its children's; `width` is the width it will get, when known.
    virtual LayoutSizes Measure(const std::vector<Rect*>& children, float width) const = 0;
};

/// Children side by side: a row from the left, or a column from the top.
class LineGroup : public LayoutGroup {
public:
    float Spacing = 0;
    Vec2 Alignment{0, 1};  ///< (0, 1) top left, (0.5, 0.5) centred
    bool ControlWidth = true;
    bool ControlHeight = true;
    bool ExpandWidth = false;
    bool ExpandHeight = false;

    static void Describe(Fields<LineGroup>& fields);

    std::vector<Box> Arrange(const Box& area, const std::vector<Rect*>& children) const override;
    LayoutSizes Measure(const std::vector<Rect*>& children, float width) const override;

protected:
    virtual int Axis() const = 0;
    LineArrangement Settings() const;
};

class RowLayout : public LineGroup {
public:
    static void Describe(Fields<RowLayout>& fields) { fields.Extends<LineGroup>(); }

protected:
    int Axis() const override { return 0; }
};

class ColumnLayout : public LineGroup {
public:
    static void Describe(Fields<ColumnLayout>& fields) { fields.Extends<LineGroup>(); }

protected:
    int Axis() const override { return 1; }
};

/// Equal cells in rows from the top left.
class GridLayout : public LayoutGroup {
public:
    Vec2 Cell{100, 100};
    Vec2 Spacing{0, 0};
    int Columns = 0;  ///< 0: as many as fit
    Vec2 Alignment{0, 1};

    static void Describe(Fields<GridLayout>& fields);

    std::vector<Box> Arrange(const Box& area, const std::vector<Rect*>& children) const override;
    LayoutSizes Measure(const std::vector<Rect*>& children, float width) const override;

private:
    GridArrangement Settings() const;
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };

/// Sizes the object's own rectangle to its contents, about its pivot: a list that grows with its items, a label
/// that grows with its words.
class ContentFitter : public Component {
public:
    FitMode Horizontal = FitMode::Unconstrained;
    FitMode Vertical = FitMode::Unconstrained;

    static void Describe(Fields<ContentFitter>& fields);
};

/// An object's sizes as layouts see them: those of its layout group or, failing one, its graphics, then what its
/// layout element overrides. `width` is the width it will get, when known.
LayoutSizes MeasureObject(const Object& object, float width = kInfinity);
/// The children that a layout of this object places.
std::vector<Rect*> LaidOutChildren(const Object& object);

}  // namespace engine
