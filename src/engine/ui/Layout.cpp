/*
 * Works out how large objects want to be and where layout groups put their children.
 * `MeasureObject` and `LineGroup::Measure` call each other down the tree: a row or column is
 * measured from its children, and each child may hold a group of its own. `Arrange` measures the
 * children the same way, then turns the sizes into boxes for the area it is given, while a grid
 * needs only the number of children. Children and sizes are matched by index, and nothing here
 * moves a `Rect` or keeps a size for later.
 */
#include "engine/ui/Layout.h"

#include "engine/core/Fields.h"
#include "engine/scene/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

namespace engine {

REGISTER_TYPE(LayoutElement);
REGISTER_TYPE(RowLayout);
REGISTER_TYPE(ColumnLayout);
REGISTER_TYPE(GridLayout);
REGISTER_TYPE(ContentFitter);

namespace {

std::vector<LayoutSizes> SizesOf(const std::vector<Rect*>& children, float width) {
    std::vector<LayoutSizes> sizes;
    sizes.reserve(children.size());
    for (const Rect* child : children) sizes.push_back(MeasureObject(child->Owner(), width));
    return sizes;
}

/// The width a column gives its children, when it sets them. A row shares its width out only after measuring.
float ChildWidth(const LineArrangement& settings, float width) {
    // `kInfinity` stands for a width that is unknown or not imposed. A column 300 wide with insets
    // of 10 left and 20 right gives its children 270.
    if (settings.Axis == 0 || !settings.ControlSize.x || width >= kInfinity) return kInfinity;
    return width - settings.Inset.x - settings.Inset.z;
}

}  // namespace

void LayoutElement::Describe(Fields<LayoutElement>& fields) {
    fields.Add("MinSize", &LayoutElement::MinSize);
    fields.Add("PreferredSize", &LayoutElement::PreferredSize);
    fields.Add("FlexibleSize", &LayoutElement::FlexibleSize);
    fields.Add("IgnoreLayout", &LayoutElement::IgnoreLayout);
}

void LayoutGroup::Describe(Fields<LayoutGroup>& fields) {
    fields.Add("Inset", &LayoutGroup::Inset);
}

void LineGroup::Describe(Fields<LineGroup>& fields) {
    fields.Extends<LayoutGroup>();
    fields.Add("Spacing", &LineGroup::Spacing);
    fields.Add("Alignment", &LineGroup::Alignment);
    fields.Add("ControlWidth", &LineGroup::ControlWidth);
    fields.Add("ControlHeight", &LineGroup::ControlHeight);
    fields.Add("ExpandWidth", &LineGroup::ExpandWidth);
    fields.Add("ExpandHeight", &LineGroup::ExpandHeight);
}

LineArrangement LineGroup::Settings() const {
    return {Axis(), Inset, Spacing, Alignment, {ControlWidth, ControlHeight}, {ExpandWidth, ExpandHeight}};
}

std::vector<Box> LineGroup::Arrange(const Box& area, const std::vector<Rect*>& children) const {
    const LineArrangement settings = Settings();
    std::vector<LayoutSizes> sizes = SizesOf(children, ChildWidth(settings, area.Width()));
    std::vector<Vec2> own;
    for (const Rect* child : children) own.push_back(child->Size);
    if (Axis() == 0 && ControlHeight) {
        // A row's children may wrap their words: they are measured again at the widths they are given.
        const std::vector<Box> first = ArrangeLine(settings, area, sizes, own);
        // Only the widths of the first pass are used. The new preferred height replaces the old
        // one; minimum and flexible sizes stay as first measured. A label 20 high on one unbounded
        // line may need 40 in a narrow box, and without this pass the row would be arranged for
        // 20.
        for (size_t i = 0; i < children.size(); ++i) {
            sizes[i].Preferred.y = MeasureObject(children[i]->Owner(), first[i].Width()).Preferred.y;
        }
    }
    return ArrangeLine(settings, area, sizes, own);
}

LayoutSizes LineGroup::Measure(const std::vector<Rect*>& children, float width) const {
    const LineArrangement settings = Settings();
    // For a row the children are measured at unbounded width whatever `width` is, because
    // `ChildWidth` gives a width only to columns.
    return MeasureLine(settings, SizesOf(children, ChildWidth(settings, width)));
}

void GridLayout::Describe(Fields<GridLayout>& fields) {
    fields.Extends<LayoutGroup>();
    fields.Add("Cell", &GridLayout::Cell);
    fields.Add("Spacing", &GridLayout::Spacing);
    fields.Add("Columns", &GridLayout::Columns);
    fields.Add("Alignment", &GridLayout::Alignment);
}

GridArrangement GridLayout::Settings() const {
    return {Inset, Cell, Spacing, Columns, Alignment};
}

std::vector<Box> GridLayout::Arrange(const Box& area, const std::vector<Rect*>& children) const {
    return ArrangeGrid(Settings(), area, children.size());
}

LayoutSizes GridLayout::Measure(const std::vector<Rect*>& children, float width) const {
    const Vec2 size = MeasureGrid(Settings(), children.size(), width);
    // Minimum and preferred are the same and nothing is flexible: the cells have a fixed size, so
    // the children themselves are never measured.
    return {size, size, {0, 0}};
}

void ContentFitter::Describe(Fields<ContentFitter>& fields) {
    fields.Add("Horizontal", &ContentFitter::Horizontal);
    fields.Add("Vertical", &ContentFitter::Vertical);
}

std::vector<Rect*> LaidOutChildren(const Object& object) {
    std::vector<Rect*> children;
    for (const auto& child : object.Children()) {
        if (!child->ActiveSelf() || child->BeingDestroyed()) continue;
        Rect* rect = child->Get<Rect>();
        const LayoutElement* element = child->Get<LayoutElement>();
        // `IgnoreLayout` counts only while its element is enabled; disabling the element brings
        // the child back into the layout. The order of the object's children is kept.
        if (rect && !(element && element->Enabled() && element->IgnoreLayout)) children.push_back(rect);
    }
    return children;
}

LayoutSizes MeasureObject(const Object& object, float width) {
    LayoutSizes sizes;
    const LayoutGroup* group = object.Get<LayoutGroup>();
    // A disabled group counts as none, so the object is then measured by its graphics.
    if (group && group->Enabled()) {
        sizes = group->Measure(LaidOutChildren(object), width);
    } else {
        for (const Graphic* graphic : object.GetAll<Graphic>()) {
            if (!graphic->Enabled()) continue;
            const LayoutSizes own = graphic->Measure(width);
            // Several graphics share one rectangle, so the largest wins on each axis: 120 by 20
            // and 80 by 40 make 120 by 40. With no enabled graphic the sizes keep their defaults.
            sizes.Min = glm::max(sizes.Min, own.Min);
            sizes.Preferred = glm::max(sizes.Preferred, own.Preferred);
        }
    }
    if (const LayoutElement* element = object.Get<LayoutElement>(); element && element->Enabled()) {
        for (int axis = 0; axis < 2; ++axis) {
            // Each axis is overridden on its own, and 0 is a real override. A `PreferredSize` of
            // (200, -1) over a measured (120, 40) gives (200, 40).
            if (element->MinSize[axis] >= 0) sizes.Min[axis] = element->MinSize[axis];
            if (element->PreferredSize[axis] >= 0) sizes.Preferred[axis] = element->PreferredSize[axis];
            if (element->FlexibleSize[axis] >= 0) sizes.Flexible[axis] = element->FlexibleSize[axis];
        }
    }
    return sizes;
}

}  // namespace engine
