#pragma once

#include "engine/core/Math.h"

namespace engine {

template <class T>
class Fields;

/// Grip against slip: rises to an extremum, then falls to an asymptote, times the stiffness.
struct WheelFrictionCurve {
    float ExtremumSlip = 0.4f;
    float ExtremumValue = 1;
    float AsymptoteSlip = 0.8f;
    float AsymptoteValue = 0.5f;
    float Stiffness = 1;

    static void Describe(Fields<WheelFrictionCurve>& fields);
    /// The friction coefficient at a slip (its sign is ignored).
    float Evaluate(float slip) const;
    /// The most grip to be had at a slip: the extremum until the tyre slides past it, then the curve. A tyre that
    /// holds still needs no slip to grip.
    float Limit(float slip) const;
};

/// The arithmetic of a wheel in one step, apart from the world, so that it can be checked by itself. Forces in
/// newtons, torques in newton metres, speeds at the ground in metres per second, spin in radians per second.
namespace wheel {

/// Pushes out, never pulls: spring on compression (metres), damper on its rate (metres per second, positive while
/// compressing).
float SuspensionForce(float spring, float damper, float compression, float compressionSpeed);

/// Below this ground speed slip is measured against it, so that a wheel at rest has a finite slip.
inline constexpr float kSlipSpeedFloor = 1;

/// Forward slip: how much faster the tread turns than the ground passes, as a share of the ground speed.
float ForwardSlip(float spin, float radius, float groundSpeed);
/// Side slip: the sideways speed as a share of the forward one.
float SideSlip(float forwardSpeed, float sideSpeed);

struct Along {
    float Force = 0;  ///< on the body, along the wheel's forward
    float Spin = 0;   ///< after the step
};

/// The tyre and the wheel along the wheel's forward in one step. `mass` is the body's share that this wheel
/// moves, as the body answers a push at the tyre; `external` the force already pushing that share along the same
/// line (gravity, the engine's push), which a held wheel cancels in full.
/// A locked wheel holds its share still while grip allows, so a braked car stops without reversing and parks
/// without creeping; a free wheel rolls with nothing but its own inertia to slow it.
Along SolveAlong(float spin, float inertia, float radius, float motorTorque, float brakeTorque, float groundSpeed,
                 float mass, float external, float grip, float step);

/// The force across the wheel that stops its share sliding sideways in one step, as far as grip allows.
float SolveAcross(float sideSpeed, float mass, float external, float grip, float step);

/// Scales both forces down into the friction circle of radius `limit`.
void FitFrictionCircle(float& along, float& across, float limit);

}  // namespace wheel
}  // namespace engine
