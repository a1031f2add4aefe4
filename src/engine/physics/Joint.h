#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {

class Rigidbody;

/// Ties the body of its object to another body, or to the world when there is none. Bodies joined, directly or
/// through others, do not collide with each other: a ragdoll's limbs pressed against its trunk would hold its joints
/// stretched. Its rest, which its limits count from, is the pose the two stood in when it first came on: a ragdoll made
/// inactive and posed before it ever came on rests in that pose, and one taken out of the world, posed as the person
/// it stands in for and put back keeps the rest it was made with. The bodies of a figure roll and spin against a little
/// resistance where they touch anything, so that a body lying still falls asleep.
class Joint : public Component {
public:
    static void Describe(Fields<Joint>& fields);

    Ref<Rigidbody> ConnectedBody;
    Vec3 Anchor = kZero;  ///< in the object's space
    Vec3 Axis = kRight;   ///< in the object's space

    /// Makes the joint anew, its rest taken from the present poses, after a change of its fields in play.
    void Changed();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

/// Turns about its axis, within limits if asked. Angles in degrees from the rest pose.
class HingeJoint : public Joint {
public:
    static void Describe(Fields<HingeJoint>& fields);
    bool UseLimits = false;
    float MinAngle = -45;
    float MaxAngle = 45;
};

/// A bone's joint: twists about its axis and swings within an ellipse about the other two. Degrees.
class ConeTwistJoint : public Joint {
public:
    static void Describe(Fields<ConeTwistJoint>& fields);
    float TwistLimit = 20;   ///< either way about the axis
    float SwingLimit1 = 40;  ///< towards the object's up
    float SwingLimit2 = 40;  ///< towards the third axis
};

}  // namespace engine
