#pragma once

#include "engine/physics/WheelModel.h"
#include "engine/scene/Component.h"

namespace engine {

class Collider;
class Rigidbody;
namespace detail {
struct Impl;
}

/// What a wheel stands on.
struct WheelHit {
    engine::Collider* Collider = nullptr;
    Vec3 Point = kZero;
    Vec3 Normal = kUp;
    Vec3 ForwardDir = kForward;  ///< of the tyre on the ground
    Vec3 SidewaysDir = kRight;
    float Force = 0;  ///< newtons of the suspension
    float ForwardSlip = 0;
    float SidewaysSlip = 0;
};

/// A wheel of the body above it: a ray from its object, which marks the top of the travel, down along its up axis.
/// The ray ignores triggers and its own body and makes no contacts. Torques and steering stay as set until set
/// again; the wheel keeps spinning in the air. Any number of wheels may share a body.
class WheelCollider : public Component {
public:
    static void Describe(Fields<WheelCollider>& fields);

    float Radius = 0.35f;
    float Mass = 20;                  ///< of the wheel, for its spin
    float SuspensionDistance = 0.3f;  ///< metres of travel
    float Spring = 35000;             ///< newtons per metre
    float Damper = 4500;              ///< newton seconds per metre
    WheelFrictionCurve ForwardFriction;
    WheelFrictionCurve SidewaysFriction{0.2f, 1, 0.5f, 0.75f, 1};
    float MotorTorque = 0;
    float BrakeTorque = 0;
    float SteerAngle = 0;  ///< degrees about the wheel's up, positive to the right

    bool IsGrounded() const { return grounded; }
    /// Null while in the air.
    const WheelHit* GroundHit() const { return grounded ? &hit : nullptr; }
    /// Revolutions per minute, positive rolling forward.
    float Rpm() const;
    /// Radians per second.
    float Spin() const { return spin; }
    /// Where the wheel's middle is, turned by its steering and spin: for drawing it.
    void GetWorldPose(Vec3& position, Quat& rotation) const;
    /// Metres from the top of the travel down to the wheel's middle.
    float Extension() const { return extension; }
    Rigidbody* Body() const;

private:
    friend class Physics;
    friend struct detail::Impl;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    WheelHit hit;
    bool grounded = false;
    float spin = 0;
    float angle = 0;  ///< radians turned, for drawing
    float extension = 0;
    float compression = 0;
    float steppedBrake = 0;  ///< the brake and steering of the last step, to wake a sleeping body when they change
    float steppedSteer = 0;
};

}  // namespace engine
