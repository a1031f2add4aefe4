#pragma once

#include "engine/ui/Selectable.h"

namespace engine {

class Rect;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A value between two bounds, set by dragging along the widget. Its event is raised however the value changes, but
/// for `SetValueSilently`. It stretches `Fill` from the start to the value and puts `Handle` at the value, both
/// within their parents.
class Slider : public Selectable, public DragHandler, public BeginDragHandler {
public:
    float Min = 0;
    float Max = 1;
    float Value = 0;
    bool WholeNumbers = false;
    SliderDirection Direction = SliderDirection::LeftToRight;
    Ref<Rect> Fill;
    Ref<Rect> Handle;
    std::vector<WiredCall> OnValueChanged;
    Event<float> ValueChanged;

    /// A slider keeps its size when pressed, as it follows the finger along itself.
    Slider() { PressedScale = 1; }

    static void Describe(Fields<Slider>& fields);

    void SetValue(float value);
    void SetValueSilently(float value);
    /// 0 at the start, 1 at the end.
    float Normalised() const;
    void SetNormalised(float fraction);

    void OnPointerDown(PointerEvent& event) override;
    void OnBeginDrag(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;

protected:
    void OnEnable() override;

private:
    void Change(float value, bool tell);
    void FollowPointer(const PointerEvent& event);
    void Show();
    int Axis() const;
    bool Reversed() const;
};

}  // namespace engine
