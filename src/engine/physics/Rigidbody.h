#pragma once

#include <optional>

#include "engine/core/CodeLine.h"
#include "engine/scene/Component.h"

namespace engine {

namespace detail {
struct Impl;
}

enum class ForceMode {
    Force,           ///< newtons, over the step
    Acceleration,    ///< metres per second squared, over the step, whatever the mass
    Impulse,         ///< newton seconds, at once
    VelocityChange,  ///< metres per second, at once, whatever the mass
};

/// Rotation locks, about the body's own axes.
enum RotationLock : uint8_t { kLockNone = 0, kLockX = 1, kLockY = 2, kLockZ = 4, kLockAll = 7 };

/// Makes its object, with the colliders below it that no other body claims, one moving body. Forces added between
/// steps add up and act in the next step, whatever the mode. Everything set while the body is out of the world
/// (its object inactive) is kept for when it enters, velocities too.
class Rigidbody : public Component {
public:
    static void Describe(Fields<Rigidbody>& fields);

    float Mass() const { return mass; }
    void SetMass(float kilograms);
    /// Each step v *= max(0, 1 - drag * step), for the speed and, with the angular drag, the spin.
    float Drag = 0;
    float AngularDrag = 0.05f;
    /// Radians per second that its spin is held to after each step, as a heavy tank's turn is.
    float MaxAngularVelocity = kInfinity;
    /// Drawn between its last two steps, so that it moves smoothly at any frame rate.
    bool Interpolate = true;

    bool UseGravity() const { return useGravity; }
    void SetUseGravity(bool on);
    /// Moved only by its object's transform, or by MovePosition and MoveRotation; it pushes and is not pushed.
    bool IsKinematic() const { return kinematic; }
    void SetIsKinematic(bool on);
    uint8_t RotationLocks() const { return static_cast<uint8_t>(locks); }
    void SetRotationLocks(uint8_t rotationLocks);

    /// In the object's space. Unless set, the middle of its colliders by volume.
    Vec3 CenterOfMass() const;
    void SetCenterOfMass(const Vec3& local);
    Vec3 WorldCenterOfMass() const;
    /// About the body's own axes, kg m^2. Unless set, that of its colliders at an even density.
    Vec3 InertiaTensor() const;
    void SetInertiaTensor(const Vec3& inertia);
    void ResetInertiaTensor();

    Vec3 Velocity() const;
    void SetVelocity(const Vec3& velocity, CodeLine from = CodeLine::Here());
    /// Radians per second, in world space.
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(const Vec3& velocity);
    Vec3 PointVelocity(const Vec3& worldPoint) const;

    /// The pose of the simulation, which the drawn transform trails between steps; once the transform is written,
    /// the written pose, which the next step starts from.
    Vec3 BodyPosition() const;
    Quat BodyRotation() const;
    /// A kinematic body sweeps there in the next step, pushing what is in the way; others teleport. Out of the world
    /// there is no next step: a body taken out forgets its move, and one asked of it meanwhile is not made, so that
    /// it comes back where its object is.
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);
    /// The rotation the body takes in the next step: the one asked for by MoveRotation, else its own.
    Quat NextRotation() const { return moveRotation ? *moveRotation : BodyRotation(); }

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force, CodeLine from = CodeLine::Here());
    void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force, CodeLine from = CodeLine::Here());
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force,
                            CodeLine from = CodeLine::Here());
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    /// Pushes away from `origin`, fading to nothing at `radius`; `upwards` lowers the origin to lift the body.
    void AddExplosionForce(float force, const Vec3& origin, float radius, float upwards = 0,
                           ForceMode mode = ForceMode::Force, CodeLine from = CodeLine::Here());

    /// The biggest change of speed given at once (a velocity set, an impulse) since the body last came on, and the
    /// line of code that gave it: what to blame when a body turns up far off.
    struct Push {
        float Change = 0;  ///< metres per second
        CodeLine From;
    };
    const Push& StrongestPush() const { return strongestPush; }

    bool IsSleeping() const;
    void Sleep();

private:
    friend class Physics;
    friend struct detail::Impl;

    struct Pending {
        Vec3 Force = kZero;   ///< newtons at the centre of mass
        Vec3 Torque = kZero;  ///< newton metres
        Vec3 Impulse = kZero;
        Vec3 AngularImpulse = kZero;
    };

    void Changed();
    /// Its object was written since the body was last put where it stands.
    bool Placed() const;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Add(const Vec3& force, const Vec3* point, bool torque, ForceMode mode);
    void Note(float change, const CodeLine& from);

    float mass = 1;
    bool useGravity = true;
    bool kinematic = false;
    int locks = kLockNone;  ///< RotationLock bits
    std::optional<Vec3> centerOfMass;
    std::optional<Vec3> inertia;
    Vec3 velocity = kZero;  ///< kept while out of the world
    Vec3 angularVelocity = kZero;
    Pending pending;
    std::optional<Vec3> movePosition;
    std::optional<Quat> moveRotation;
    bool sleepRequested = false;
    Push strongestPush;
    void* slot = nullptr;  ///< the physics' record while in the world
};

}  // namespace engine
