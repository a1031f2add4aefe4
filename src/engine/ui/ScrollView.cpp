/*
 * Scrolls content inside a viewport by drag, glide, spring and page. All of it works on one
 * offset, 0 at the content's left and top, which `Offset` reads from the laid-out areas and
 * `MoveTo` turns into a shift of the content. A drag sets the offset directly and tracks a
 * velocity; on release `OnEndDrag` may pick a page, and `OnFrame` then carries the motion on until
 * it rests. `Notify` reports the position only when it has changed.
 */
#include "engine/ui/ScrollView.h"

#include "engine/core/Fields.h"
#include "engine/scene/World.h"
#include "engine/ui/Rect.h"

namespace engine {

REGISTER_TYPE(ScrollView);

namespace {

constexpr float kRubberStiffness = 0.55f;
constexpr float kPageSeconds = 0.12f;
constexpr float kRestingSpeed = 1;  ///< units a second below which a glide stops
constexpr float kVelocityFollow = 10;

/// A move of the content as a change of its offset: the offset grows to the right and downwards.
constexpr Vec2 kOffsetWay{-1, 1};

}  // namespace

float RubberBand(float overshoot, float viewSize) {
    if (viewSize <= 0) return 0;
    // Grows towards `viewSize` without reaching it. With a view of 100, an overshoot of 100 moves
    // things about 35.5.
    return (1 - 1 / (std::abs(overshoot) * kRubberStiffness / viewSize + 1)) * viewSize * Sign(overshoot);
}

void ScrollView::Describe(Fields<ScrollView>& fields) {
    fields.Add("Content", &ScrollView::Content).Required();
    fields.Add("Viewport", &ScrollView::Viewport);
    fields.Add("Horizontal", &ScrollView::Horizontal);
    fields.Add("Vertical", &ScrollView::Vertical);
    fields.Add("Inertia", &ScrollView::Inertia);
    fields.Add("DecelerationRate", &ScrollView::DecelerationRate);
    fields.Add("Elasticity", &ScrollView::Elasticity);
    fields.Add("Paging", &ScrollView::Paging);
    fields.Add("PageSize", &ScrollView::PageSize);
    fields.Add("FlickSpeed", &ScrollView::FlickSpeed);
    fields.Add("OnValueChanged", &ScrollView::OnValueChanged);
    fields.Operation("SetVerticalPosition", &ScrollView::SetVerticalPosition);
    fields.Operation("SetHorizontalPosition", &ScrollView::SetHorizontalPosition);
}

const Rect* ScrollView::View() const {
    return Viewport ? Viewport.Get() : Get<Rect>();
}

Vec2 ScrollView::Offset() const {
    const Rect* view = View();
    if (!Content || !view) return {0, 0};
    // The content is the viewport's child, so their areas share units.
    const Box& content = Content->Area();
    const Box& frame = view->Area();
    return {frame.Min.x - content.Min.x, content.Max.y - frame.Max.y};
}

Vec2 ScrollView::Range() const {
    const Rect* view = View();
    if (!Content || !view) return {0, 0};
    // Content smaller than the view has a range of 0, so its only resting offset is 0.
    return glm::max(Content->Area().Size() - view->Area().Size(), Vec2(0));
}

Vec2 ScrollView::Overshoot() const {
    const Vec2 offset = Offset();
    const Vec2 range = Range();
    Vec2 over{0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        if (offset[axis] < 0) over[axis] = offset[axis];
        if (offset[axis] > range[axis]) over[axis] = offset[axis] - range[axis];
    }
    return over;
}

void ScrollView::MoveTo(Vec2 offset) {
    if (!Content) return;
    const Vec2 now = Offset();
    if (!Horizontal) offset.x = now.x;
    if (!Vertical) offset.y = now.y;
    // `Shift` moves the laid-out area too, so `Offset` is already right for callers that read it
    // straight afterwards. The offset is not clamped here.
    Content->Shift((offset - now) * kOffsetWay);
}

Vec2 ScrollView::NormalisedPosition() const {
    const Vec2 offset = Offset();
    const Vec2 range = Range();
    // The offset runs downwards but the position upwards: with a range of 400, an offset of 100
    // from the top reads 0.75.
    return {range.x > 0 ? offset.x / range.x : 0, range.y > 0 ? 1 - offset.y / range.y : 0};
}

void ScrollView::SetNormalisedPosition(Vec2 position) {
    const Vec2 range = Range();
    MoveTo({position.x * range.x, (1 - position.y) * range.y});
    // A glide or page move left running would carry the content away again on the next frame.
    velocity = {0, 0};
    pageTarget.reset();
    Notify();
}

Vec2 ScrollView::PageStep() const {
    const Rect* view = View();
    Vec2 step = PageSize;
    for (int axis = 0; axis < 2; ++axis) {
        if (step[axis] <= 0) step[axis] = view ? view->Area().Size()[axis] : 1;
        // At least 1, because callers divide by the step.
        step[axis] = std::max(step[axis], 1.0f);
    }
    return step;
}

glm::ivec2 ScrollView::Page() const {
    const Vec2 offset = pageTarget.value_or(Offset());
    const Vec2 step = PageStep();
    return {RoundToInt(offset.x / step.x), RoundToInt(offset.y / step.y)};
}

void ScrollView::GoToPage(glm::ivec2 page) {
    const Vec2 step = PageStep();
    const Vec2 range = Range();
    // Only sets the target; `OnFrame` does the moving. The last page may be a partial one: with a
    // range of 250 and a step of 100, page 3 stops at 250.
    pageTarget = glm::clamp(Vec2(page) * step, Vec2(0), range);
    velocity = {0, 0};
}

void ScrollView::OnPointerDown(PointerEvent&) {
    velocity = {0, 0};
}

void ScrollView::OnBeginDrag(PointerEvent& event) {
    const Rect* view = View();
    if (!view || !Content) return;
    dragging = true;
    pageTarget.reset();
    velocity = {0, 0};
    dragStartPosition = Content->Position;
    // From where the finger landed, so that the content keeps up with it exactly.
    dragStartPointer = view->FromScreen(event.PressPosition);
}

void ScrollView::OnDrag(PointerEvent& event) {
    const Rect* view = View();
    if (!dragging || !view || !Content) return;
    const Vec2 wanted = dragStartPosition + (view->FromScreen(event.Position) - dragStartPointer);
    // The offset the drag asks for, then what is beyond the ends pulled back like rubber.
    Vec2 offset = Offset() + (wanted - Content->Position) * kOffsetWay;
    const Vec2 range = Range();
    for (int axis = 0; axis < 2; ++axis) {
        const float held = Clamp(offset[axis], 0, range[axis]);
        // With a range and a view of 300 and 100, a drag asking for 400 is held at 300 and shows
        // about 335.5.
        offset[axis] = held + RubberBand(offset[axis] - held, view->Area().Size()[axis]);
    }
    const Vec2 before = Offset();
    MoveTo(offset);
    const float seconds = World().Time().RealDelta();
    if (seconds > 0) {
        // Smooths out uneven pointer steps: a frame of 0.016 seconds counts for 16 percent, one of
        // 0.1 or longer replaces the old velocity.
        velocity = LerpUnclamped(velocity, (Offset() - before) / seconds, Clamp01(seconds * kVelocityFollow));
    }
    Notify();
}

void ScrollView::OnEndDrag(PointerEvent&) {
    dragging = false;
    // Comes before the page is chosen, so without inertia a release goes to the nearest page
    // however fast it was.
    if (!Inertia) velocity = {0, 0};
    if (!Paging) return;
    const Vec2 step = PageStep();
    const Vec2 at = Offset() / step;
    glm::ivec2 page;
    for (int axis = 0; axis < 2; ++axis) {
        // At offset 130 with pages of 100, a fast release forwards goes to page 2, a fast one
        // backwards or a slow one to page 1. `GoToPage` clears the velocity, so it is read first.
        if (velocity[axis] > FlickSpeed)
            page[axis] = CeilToInt(at[axis]);
        else if (velocity[axis] < -FlickSpeed)
            page[axis] = FloorToInt(at[axis]);
        else
            page[axis] = RoundToInt(at[axis]);
    }
    GoToPage(page);
}

void ScrollView::OnFrame() {
    if (dragging || !Content || !View()) return;
    const float seconds = World().Time().RealDelta();
    if (seconds <= 0) return;
    const Vec2 offset = Offset();
    const Vec2 over = Overshoot();
    Vec2 next = offset;
    for (int axis = 0; axis < 2; ++axis) {
        // Coming back from beyond an end goes before paging, and paging before the glide. A glide
        // may run past the end; the next frame springs it back.
        if (over[axis] != 0) {
            // Beyond an end: spring back, losing the glide.
            const float end = offset[axis] - over[axis];
            next[axis] = SmoothDamp(offset[axis], end, springSpeed[axis], Elasticity, seconds);
            // Snaps within half a unit, as damping alone would only creep closer.
            if (std::abs(next[axis] - end) < 0.5f) next[axis] = end;
            velocity[axis] = 0;
        } else if (pageTarget) {
            next[axis] = SmoothDamp(offset[axis], (*pageTarget)[axis], springSpeed[axis], kPageSeconds, seconds);
            if (std::abs(next[axis] - (*pageTarget)[axis]) < 0.5f) next[axis] = (*pageTarget)[axis];
        } else if (Inertia && velocity[axis] != 0) {
            // Raised to the elapsed time, so the slowing does not depend on the frame rate: at
            // 0.135, a speed of 400 is 54 after a second.
            velocity[axis] *= std::pow(DecelerationRate, seconds);
            if (std::abs(velocity[axis]) < kRestingSpeed) velocity[axis] = 0;
            next[axis] = offset[axis] + velocity[axis] * seconds;
        }
    }
    // Cleared only once both axes have arrived. The spring's speed goes too, so that the next move
    // starts from rest.
    if (pageTarget && next == *pageTarget) {
        pageTarget.reset();
        springSpeed = {0, 0};
    }
    if (next != offset) MoveTo(next);
    Notify();
}

void ScrollView::Notify() {
    const Vec2 position = NormalisedPosition();
    if (position == lastReported) return;
    // Stored before the handlers run, so a handler that sets the same position again does not set
    // off another report.
    lastReported = position;
    ValueChanged.Raise(position);
    Vec2 value = position;
    Invoke(OnValueChanged, ValueOf(value));
}

}  // namespace engine
