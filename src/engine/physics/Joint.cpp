/*
 * Registers the joint types with their fields and passes a joint's life events on to the physics,
 * which does the making and unmaking. Enabling and disabling both queue the joint as changed,
 * while destroying it has it forgotten.
 */
#include "engine/physics/Joint.h"

#include "engine/core/Fields.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"

namespace engine {

REGISTER_TYPE(Joint);
REGISTER_TYPE(HingeJoint);
REGISTER_TYPE(ConeTwistJoint);

void Joint::Describe(Fields<Joint>& fields) {
    fields.Add("ConnectedBody", &Joint::ConnectedBody);
    fields.Add("Anchor", &Joint::Anchor);
    fields.Add("Axis", &Joint::Axis);
}

void Joint::Changed() {
    // An inactive joint is left alone here, so the poses kept for its rest are not cleared.
    if (IsActiveAndEnabled()) App().State<Physics>().Remake(*this);
}

void Joint::OnEnable() {
    App().State<Physics>().Changed(*this);
}

void Joint::OnDisable() {
    // A null physics means nobody is left to tell; OnEnable uses State instead and calls it
    // unchecked.
    if (Physics* physics = App().FindState<Physics>()) physics->Changed(*this);
}

void Joint::OnDestroy() {
    if (Physics* physics = App().FindState<Physics>()) physics->Forget(*this);
}

void HingeJoint::Describe(Fields<HingeJoint>& fields) {
    fields.Extends<Joint>();
    fields.Add("UseLimits", &HingeJoint::UseLimits);
    fields.Add("MinAngle", &HingeJoint::MinAngle);
    fields.Add("MaxAngle", &HingeJoint::MaxAngle);
}

void ConeTwistJoint::Describe(Fields<ConeTwistJoint>& fields) {
    fields.Extends<Joint>();
    fields.Add("TwistLimit", &ConeTwistJoint::TwistLimit);
    fields.Add("SwingLimit1", &ConeTwistJoint::SwingLimit1);
    fields.Add("SwingLimit2", &ConeTwistJoint::SwingLimit2);
}

}  // namespace engine
