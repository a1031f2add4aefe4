/*
 * Stateless arithmetic and placement helpers shared by the touch widgets. The first group turns
 * finger positions and offsets into axis values or wheel angles, while the second moves rectangles
 * by the difference between where they are and where they should be. Callers keep the previous
 * positions and angles and pass them in.
 */
#include "game/input/touch/TouchAxes.h"

#include <algorithm>

#include "engine/scene/Application.h"
#include "engine/ui/Rect.h"

namespace game {
namespace {

/// A step of the wheel larger than this is the jump from one end of the half-turn range to the other.
constexpr float kLargestWheelStep = 90;

}  // namespace

engine::Vec2 PadDelta(ControlStyle style, engine::Vec2 now, engine::Vec2 previous, engine::Vec2 onDown,
                      float maxScreenSide) {
    switch (style) {
        // On a screen whose larger side is 1920, a move of 96 pixels in a frame gives 0.05.
        case ControlStyle::Look: return maxScreenSide > 0 ? (now - previous) / maxScreenSide : engine::Vec2{0};
        case ControlStyle::Swipe: return engine::Normalized(now - previous);
        case ControlStyle::Absolute:
        case ControlStyle::Relative: return engine::Normalized(now - onDown);
    }
    return {0, 0};
}

// The part beyond the dead zone is stretched back over the full range, so the output starts from 0
// at its edge. With a range of 100 and a limit of 0.2, an offset of 60 leaves 40, and 40 / 0.8 /
// 100 is 0.5; 100 gives 1.
float StickValue(float offset, float range, float limit) {
    if (range <= 0 || limit < 0 || limit >= 1) return 0;
    const float outside = engine::Clamp(std::abs(offset) - range * limit, 0, (1 - limit) * range);
    return engine::Sign(offset) * outside / (1 - limit) / range;
}

engine::Vec2 ThroughCurve(engine::Vec2 offset, float range, const engine::Curve& curve) {
    const auto one = [&](float value) {
        const float share = range > 0 ? value / range : 0;
        // The curve is read at the size alone, so it need only cover 0 and up; -50 of 100 reads it
        // at 0.5 and negates the result.
        return engine::Sign(share) * curve.Evaluate(std::abs(share));
    };
    return {one(offset.x), one(offset.y)};
}

std::optional<float> WheelAngle(engine::Vec2 fromCentre) {
    if (fromCentre.x == 0 && fromCentre.y == 0) return std::nullopt;
    // atan of the slope, not atan2: the angle covers half a turn and jumps at its ends.
    if (fromCentre.x == 0) return engine::Sign(fromCentre.y) * 90.0f;
    return std::atan(fromCentre.y / fromCentre.x) * engine::kRadToDeg;
}

float TurnWheel(float wheelAngle, float previous, float now, float limit) {
    const float step = now - previous;
    // From 85 to -85 the step is -170, so it is dropped and the wheel keeps its angle.
    if (std::abs(step) <= kLargestWheelStep) wheelAngle += step;
    return engine::Clamp(wheelAngle, -limit, limit);
}

engine::Vec2 PivotPoint(const engine::Rect& rect) {
    return rect.Area().PointAt(rect.Pivot);
}

void PlacePivot(engine::Rect& rect, engine::Vec2 point) {
    rect.Shift(point - PivotPoint(rect));
}

engine::Vec2 InParent(const engine::Rect& rect, engine::Vec2 pixels) {
    return rect.FromScreen(pixels);
}

void PlaceAnchored(engine::Rect& rect, engine::Vec2 anchored) {
    rect.Shift(anchored - rect.Position);
}

float MaxScreenSide() {
    const engine::Vec2 screen = engine::App().Input().ScreenSize();
    return std::max(screen.x, screen.y);
}

}  // namespace game
