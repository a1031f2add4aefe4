#pragma once

#include <optional>
#include <string>

#include "engine/core/Curve.h"
#include "engine/core/Math.h"

namespace engine {
class Rect;
}

namespace game {

/// Which of its two axes a widget writes.
enum class AxisOption { Both = 0, OnlyHorizontal = 1, OnlyVertical = 2 };

/// How a pad turns the finger into its output.
enum class ControlStyle {
    Absolute = 0,  ///< the direction from where the widget started
    Relative = 1,  ///< the direction from where the finger landed
    Swipe = 2,     ///< the direction of the last frame's movement
    Look = 3,      ///< the last frame's movement as a share of the larger screen side
};

/// A pad's output for a finger at `now` that was at `previous` a frame ago and landed at `onDown`; pixels.
engine::Vec2 PadDelta(ControlStyle style, engine::Vec2 now, engine::Vec2 previous, engine::Vec2 onDown,
                      float maxScreenSide);

/// One component of a stick's offset through a dead zone of `limit` (a share of `range`), as a value in -1 to 1.
/// A limit outside [0, 1) or a range of 0 or less gives 0.
float StickValue(float offset, float range, float limit);

/// Each component of `offset` / `range` through the response curve by its size, with its sign kept.
engine::Vec2 ThroughCurve(engine::Vec2 offset, float range, const engine::Curve& curve);

/// The wheel's angle for a finger at `fromCentre`, in degrees within a half turn; empty when the finger is on the
/// centre, where there is no angle.
std::optional<float> WheelAngle(engine::Vec2 fromCentre);
/// The wheel turned by the step from `previous` to `now`, unless the step is the half-turn jump at the ends of the
/// range, kept within ±`limit`.
float TurnWheel(float wheelAngle, float previous, float now, float limit);

// Placing a widget's parts, in the units of their parent.

/// Where the rectangle's pivot is.
engine::Vec2 PivotPoint(const engine::Rect& rect);
/// Moves the rectangle so that its pivot is at `point`.
void PlacePivot(engine::Rect& rect, engine::Vec2 point);
/// A screen point in the units of the rectangle's parent.
engine::Vec2 InParent(const engine::Rect& rect, engine::Vec2 pixels);
/// Puts the rectangle back at an anchored position.
void PlaceAnchored(engine::Rect& rect, engine::Vec2 anchored);

/// The larger side of the screen, in pixels.
float MaxScreenSide();

}  // namespace game
