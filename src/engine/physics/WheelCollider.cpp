/*
 * Ties a wheel to the physics and reads back its state. Switching the wheel on or off reports a
 * change to the physics, and destroying it makes the physics forget it. The speed and pose come
 * from spin, angle and extension, which no code here writes.
 */
#include "engine/physics/WheelCollider.h"

#include "engine/core/Fields.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"

namespace engine {

REGISTER_TYPE(WheelCollider);

void WheelCollider::Describe(Fields<WheelCollider>& fields) {
    fields.Add("Radius", &WheelCollider::Radius);
    fields.Add("Mass", &WheelCollider::Mass);
    fields.Add("SuspensionDistance", &WheelCollider::SuspensionDistance);
    fields.Add("Spring", &WheelCollider::Spring);
    fields.Add("Damper", &WheelCollider::Damper);
    fields.Add("ForwardFriction", &WheelCollider::ForwardFriction);
    fields.Add("SidewaysFriction", &WheelCollider::SidewaysFriction);
    fields.Add("MotorTorque", &WheelCollider::MotorTorque);
    fields.Add("BrakeTorque", &WheelCollider::BrakeTorque);
    fields.Add("SteerAngle", &WheelCollider::SteerAngle);
}

float WheelCollider::Rpm() const {
    return spin * 60 / (2 * kPi);
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
    const Object& at = Owner();
    position = at.Position() - at.Up() * extension;
    // The rightmost turn acts first: the wheel rolls about its axle, is steered about up, then
    // takes its object's rotation. The angle is kept in radians, the steering in degrees.
    rotation = at.Rotation() * AngleAxis(SteerAngle, kUp) * AngleAxis(angle * kRadToDeg, kRight);
}

Rigidbody* WheelCollider::Body() const {
    for (const Object* at = &Owner(); at; at = at->Parent()) {
        for (Rigidbody* body : at->GetAll<Rigidbody>()) {
            // A disabled body is passed over for an active one higher up.
            if (body->IsActiveAndEnabled()) return body;
        }
    }
    return nullptr;
}

void WheelCollider::OnEnable() {
    App().State<Physics>().Changed(*this);
}

void WheelCollider::OnDisable() {
    if (Physics* physics = App().FindState<Physics>()) physics->Changed(*this);
}

void WheelCollider::OnDestroy() {
    if (Physics* physics = App().FindState<Physics>()) physics->Forget(*this);
}

}  // namespace engine
