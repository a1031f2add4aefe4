/*
 * Works out a tyre's grip and the forces of one wheel over one step, from the arguments and the
 * curve alone. The curve turns a slip into a coefficient. The functions in wheel give the
 * suspension's push, the two slips and the forces along and across, each held within a grip, and
 * last the scaling that keeps both forces within one limit. Nothing is kept between calls.
 */
#include "engine/physics/WheelModel.h"

#include <algorithm>

#include "engine/core/Fields.h"

namespace engine {

REGISTER_TYPE(WheelFrictionCurve);

void WheelFrictionCurve::Describe(Fields<WheelFrictionCurve>& fields) {
    fields.Add("ExtremumSlip", &WheelFrictionCurve::ExtremumSlip);
    fields.Add("ExtremumValue", &WheelFrictionCurve::ExtremumValue);
    fields.Add("AsymptoteSlip", &WheelFrictionCurve::AsymptoteSlip);
    fields.Add("AsymptoteValue", &WheelFrictionCurve::AsymptoteValue);
    fields.Add("Stiffness", &WheelFrictionCurve::Stiffness);
}

float WheelFrictionCurve::Evaluate(float slip) const {
    slip = std::abs(slip);
    float value = AsymptoteValue;
    if (slip < ExtremumSlip) {
        value = ExtremumSlip > 0 ? ExtremumValue * slip / ExtremumSlip : ExtremumValue;
    } else if (slip < AsymptoteSlip) {
        // With the default curve a slip of 0.6 is halfway from 0.4 to 0.8, so the value is 0.75.
        // The divisor is above zero here, as the slip lies between the two.
        value = LerpUnclamped(ExtremumValue, AsymptoteValue, (slip - ExtremumSlip) / (AsymptoteSlip - ExtremumSlip));
    }
    return value * Stiffness;
}

float WheelFrictionCurve::Limit(float slip) const {
    return std::abs(slip) <= ExtremumSlip ? ExtremumValue * Stiffness : Evaluate(slip);
}

namespace wheel {

float SuspensionForce(float spring, float damper, float compression, float compressionSpeed) {
    return std::max(0.0f, spring * compression + damper * compressionSpeed);
}

float ForwardSlip(float spin, float radius, float groundSpeed) {
    return (spin * radius - groundSpeed) / std::max(std::abs(groundSpeed), kSlipSpeedFloor);
}

float SideSlip(float forwardSpeed, float sideSpeed) {
    return sideSpeed / std::max(std::abs(forwardSpeed), kSlipSpeedFloor);
}

Along SolveAlong(float spin, float inertia, float radius, float motorTorque, float brakeTorque, float groundSpeed,
                 float mass, float external, float grip, float step) {
    // Held still by the brake: the share stops as far as grip allows, and the brake must take the tyre's torque.
    const float stop = -(mass * groundSpeed / step + external);
    const float held = Clamp(stop, -grip, grip);
    // The brake torque that brings the spin to zero within this step, against the motor and the
    // tyre.
    const float needed = -inertia * spin / step - motorTorque + held * radius;
    if (std::abs(needed) <= brakeTorque) return {held, 0};

    // Rolling, the brake slipping at its limit: find the force at which tread and ground move together.
    const float brake = std::copysign(brakeTorque, needed);
    // Solves for the force after which spin * radius equals the ground speed, counting what it
    // does to both the wheel and the mass.
    const float together =
        (spin * radius + step * radius / inertia * (motorTorque + brake) - groundSpeed - step * external / mass) /
        (step * (radius * radius / inertia + 1 / mass));
    const float force = Clamp(together, -grip, grip);
    float after = spin + step / inertia * (motorTorque - force * radius + brake);
    // A brake slows the wheel; it never turns it back.
    const float unbraked = spin + step / inertia * (motorTorque - force * radius);
    // Opposite signs mean the brake carried the spin through zero.
    if (brake != 0 && after * unbraked < 0) after = 0;
    return {force, after};
}

float SolveAcross(float sideSpeed, float mass, float external, float grip, float step) {
    return Clamp(-(mass * sideSpeed / step + external), -grip, grip);
}

void FitFrictionCircle(float& along, float& across, float limit) {
    const float length = std::sqrt(along * along + across * across);
    if (length <= limit || length == 0) return;
    // Forces of 3 and 4 under a limit of 2.5 have length 5, so they become 1.5 and 2 and keep
    // their direction.
    const float scale = limit / length;
    along *= scale;
    across *= scale;
}

}  // namespace wheel
}  // namespace engine
