#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/WiredCall.h"

namespace engine {

class Rect;
template <class T>
class Fields;

/// Content larger than its viewport, dragged about within it. Let go, it glides on and slows (inertia), springs
/// back from beyond its ends, and with `Paging` comes to rest on a page: a multiple of `PageSize` (the viewport's
/// size when 0) from the start, the next one on when flicked.
class ScrollView : public Component,
                   public PointerDownHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler {
public:
    Ref<Rect> Content;   ///< a child of the viewport
    Ref<Rect> Viewport;  ///< none: the object's own rectangle
    bool Horizontal = false;
    bool Vertical = true;
    bool Inertia = true;
    float DecelerationRate = 0.135f;  ///< of the speed left after a second
    float Elasticity = 0.1f;          ///< seconds to spring back
    bool Paging = false;
    Vec2 PageSize{0, 0};
    float FlickSpeed = 400;  ///< units a second past which a release turns the page
    std::vector<WiredCall> OnValueChanged;
    Event<Vec2> ValueChanged;

    static void Describe(Fields<ScrollView>& fields);

    /// (0, 0) shows the content's bottom left, (1, 1) its top right; an axis that does not scroll reads 0.
    Vec2 NormalisedPosition() const;
    void SetNormalisedPosition(Vec2 position);
    void SetVerticalPosition(float position) { SetNormalisedPosition({NormalisedPosition().x, position}); }
    void SetHorizontalPosition(float position) { SetNormalisedPosition({position, NormalisedPosition().y}); }
    Vec2 Velocity() const { return velocity; }
    /// The page it shows or is going to, counted from the start (left or top).
    glm::ivec2 Page() const;
    void GoToPage(glm::ivec2 page);

    void OnPointerDown(PointerEvent& event) override;
    void OnBeginDrag(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;
    void OnEndDrag(PointerEvent& event) override;

private:
    void OnFrame() override;

    const Rect* View() const;
    /// How far the content is from where it could go, per axis: (0, 0) within its range.
    Vec2 Overshoot() const;
    /// The content's offset from its start and the farthest it goes, per axis, in units.
    Vec2 Offset() const;
    Vec2 Range() const;
    Vec2 PageStep() const;
    /// Sets the offset, moving the content.
    void MoveTo(Vec2 offset);
    void Notify();

    Vec2 velocity{0, 0};  ///< of the offset, units a second
    Vec2 dragStartPosition{0, 0};
    Vec2 dragStartPointer{0, 0};
    Vec2 springSpeed{0, 0};
    Vec2 lastReported{-1, -1};
    std::optional<Vec2> pageTarget;  ///< offset it is gliding to
    bool dragging = false;
};

/// How far a drag beyond the end moves things: less and less the farther it goes.
float RubberBand(float overshoot, float viewSize);

}  // namespace engine
