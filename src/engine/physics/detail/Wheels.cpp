/*
 * Carries a body on wheels that are rays instead of shapes. ProbeWheels casts down from each
 * active wheel and keeps what it met in the body's Grounds; StepWheels turns those entries into
 * suspension and tyre forces on the Bullet body, with the opposite force on a dynamic body
 * underneath. The probe fills in the contact and the extension, the step adds load, slip and spin.
 * StepWheels calls the probe itself when the kept result is stale. The forces are only applied
 * here, so the Bullet step that uses them has to come afterwards.
 */
#include <algorithm>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/detail/World.h"
#include "engine/scene/Object.h"

namespace engine::detail {
namespace {

using bullet::From;
using bullet::To;

/// A wheel bottoming out is stopped like a contact would stop it, by this share of its closing speed.
constexpr float kBumpStop = 1;

Vec3 PointVelocity(const btRigidBody& rigid, const Vec3& point) {
    return From(rigid.getVelocityInLocalPoint(To(point) - rigid.getCenterOfMassPosition()));
}

}  // namespace

void Impl::ProbeWheels(BodySlot& body) {
    // Grounds gets no entry for an inactive wheel, so it can be shorter than Wheels; StepWheels
    // takes a difference in length as a reason to probe again.
    body.Grounds.clear();
    for (WheelCollider* wheel : body.Wheels) {
        if (!wheel->IsActiveAndEnabled()) continue;
        const Object& at = wheel->Owner();
        BodySlot::Ground ground{wheel, {}, false};
        Filter filter;
        filter.Mask = Meets[static_cast<size_t>(at.Layer)];
        filter.Triggers = false;
        // The ray starts at the wheel's own object, often within the chassis, so the body it
        // carries must not count as ground.
        filter.Skip = &body;
        const float reach = wheel->SuspensionDistance + wheel->Radius;
        const std::vector<Hit> hits = Cast(at.Position(), -at.Up(), reach, 0, filter, false);
        if (!hits.empty()) {
            ground.Found = hits.front();
            ground.Grounded = true;
        }
        wheel->grounded = ground.Grounded;
        // With a suspension distance of 0.3 and a radius of 0.4 the ray reaches 0.7; a hit at 0.55
        // gives an extension of 0.15 and a compression of 0.15. Without ground the wheel hangs
        // fully extended.
        wheel->extension = ground.Grounded
                               ? Clamp(ground.Found.Distance - wheel->Radius, 0.0f, wheel->SuspensionDistance)
                               : wheel->SuspensionDistance;
        wheel->compression = wheel->SuspensionDistance - wheel->extension;
        if (ground.Grounded) {
            wheel->hit.Collider = ground.Found.Part->Of;
            wheel->hit.Point = ground.Found.Point;
            wheel->hit.Normal = ground.Found.Normal;
        }
        body.Grounds.push_back(ground);
    }
    body.Probed = Step;
    body.ProbedRemovals = Removals;
}

void Impl::StepWheels(BodySlot& body, float step) {
    btRigidBody& rigid = *body.Rigid;
    Rigidbody& of = *body.Of;
    // What was found after the last step still holds unless something moved or went since.
    if (body.Probed != Step - 1 || body.Frame.Touched > body.Probed || body.ProbedRemovals != Removals ||
        body.Grounds.size() != body.Wheels.size()) {
        // A kept hit points into a collider's slot, which may be gone once a collider was taken
        // out; the comparison with Removals keeps such a pointer from being followed.
        ProbeWheels(body);
    }
    int grounded = 0;
    for (const BodySlot::Ground& ground : body.Grounds) grounded += ground.Grounded ? 1 : 0;

    // A kinematic body counts as massless, which sends its wheels down the airborne branch below:
    // they spin but push nothing.
    const float mass = of.kinematic ? 0 : of.mass;
    const Vec3 gravity = of.useGravity ? Gravity : kZero;
    // What already pushes the body this step, shared among the wheels that stand.
    const Vec3 pushing = grounded > 0 ? (From(rigid.getTotalForce()) + gravity * mass) / float(grounded) : kZero;
    const float share = grounded > 0 ? mass / float(grounded) : 0;
    for (const BodySlot::Ground& ground : body.Grounds) {
        WheelCollider& wheel = *ground.Wheel;
        wheel.steppedBrake = wheel.BrakeTorque;
        wheel.steppedSteer = wheel.SteerAngle;
        if (!wheel.IsActiveAndEnabled()) continue;
        // The inertia of a solid disc: 20 kg at a radius of 0.4 gives 1.6. The floor keeps the
        // divisions below finite for a wheel without mass or radius.
        const float inertia = std::max(0.5f * wheel.Mass * wheel.Radius * wheel.Radius, 1e-3f);
        if (!ground.Grounded || mass <= 0) {
            // In the air the wheel keeps its spin, driven and braked but touching nothing.
            float spin = wheel.spin + wheel.MotorTorque * step / inertia;
            const float brake = wheel.BrakeTorque * step / inertia;
            // The brake stops the spin but never reverses it: with a brake of 3, a spin of 2
            // becomes 0 and a spin of -5 becomes -2.
            spin = std::abs(spin) <= brake ? 0 : spin - std::copysign(brake, spin);
            wheel.spin = spin;
            wheel.angle += spin * step;
            continue;
        }
        const Hit& found = ground.Found;
        const Vec3 up = wheel.Owner().Up();
        const float extension = Clamp(found.Distance - wheel.Radius, 0.0f, wheel.SuspensionDistance);
        const float compression = wheel.SuspensionDistance - extension;
        Rigidbody* under = found.Part->Body ? found.Part->Body->Of : nullptr;
        const btRigidBody* underRigid = found.Part->Body ? found.Part->Body->Rigid : nullptr;
        Vec3 velocity = PointVelocity(rigid, found.Point);
        if (underRigid) velocity -= PointVelocity(*underRigid, found.Point);
        // Positive while the body sinks towards the ground along the wheel's up axis, measured
        // against whatever moves underneath.
        const float closing = -Dot(velocity, up);
        float load = wheel::SuspensionForce(wheel.Spring, wheel.Damper, compression, closing);
        // Each wheel takes its part of the body as the body answers at that point, turning included, so that
        // wheels pushing together never overshoot.
        const auto answering = [&](const Vec3& direction) {
            const float denominator = rigid.computeImpulseDenominator(To(found.Point), To(direction));
            return denominator > 0 ? 1 / (denominator * float(grounded)) : share;
        };
        // Nearer than the radius, the spring has no travel left. The extra load takes away the
        // closing speed within one step: 2 m/s against 300 kg in 0.02 s adds 30000 N.
        if (found.Distance < wheel.Radius && closing > 0) load += kBumpStop * closing * answering(up) / step;

        const Quat steer = AngleAxis(wheel.SteerAngle, up);
        Vec3 forward = ProjectOnPlane(steer * wheel.Owner().Forward(), found.Normal);
        forward = Normalized(forward);
        const Vec3 side = Normalized(Cross(found.Normal, forward));
        const float along = Dot(velocity, forward);
        const float across = Dot(velocity, side);
        const float forwardSlip = wheel::ForwardSlip(wheel.spin, wheel.Radius, along);
        const float sideSlip = wheel::SideSlip(along, across);
        const float gripAlong = load * wheel.ForwardFriction.Limit(forwardSlip);
        const float gripAcross = load * wheel.SidewaysFriction.Limit(sideSlip);
        const wheel::Along solved =
            wheel::SolveAlong(wheel.spin, inertia, wheel.Radius, wheel.MotorTorque, wheel.BrakeTorque, along,
                              answering(forward), Dot(pushing, forward), gripAlong, step);
        float forceAlong = solved.Force;
        float forceAcross = wheel::SolveAcross(across, answering(side), Dot(pushing, side), gripAcross, step);
        const float unfitted = forceAlong;
        wheel::FitFrictionCircle(forceAlong, forceAcross, std::max(gripAlong, gripAcross));
        float spin = solved.Spin;
        // What the friction circle took from the drive did not reach the ground, so it goes back
        // into the wheel's spin. A wheel solved to a standstill stays locked.
        if (solved.Spin != 0) spin += (unfitted - forceAlong) * wheel.Radius * step / inertia;

        const Vec3 force = up * load + forward * forceAlong + side * forceAcross;
        rigid.applyForce(To(force), To(found.Point) - rigid.getCenterOfMassPosition());
        if (under && found.Part->Body->Rigid && !under->IsKinematic()) {
            btRigidBody& other = *found.Part->Body->Rigid;
            // Bullet does not integrate a sleeping body, so the one underneath is woken before it
            // takes the opposite force.
            other.activate(true);
            other.applyForce(To(-force), To(found.Point) - other.getCenterOfMassPosition());
        }

        wheel.spin = spin;
        wheel.angle += spin * step;
        wheel.hit.ForwardDir = forward;
        wheel.hit.SidewaysDir = side;
        wheel.hit.Force = load;
        wheel.hit.ForwardSlip = forwardSlip;
        wheel.hit.SidewaysSlip = sideSlip;
    }
}

}  // namespace engine::detail
