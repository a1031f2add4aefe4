/*
 * Holds a body's settings and motion, and mirrors them in a Bullet body while that is in the
 * world. Getters of live state read Bullet then and fall back on the stored fields otherwise.
 * Setters that alter the body's make-up store the value and report the change, so it is taken up
 * at a later sync, whereas velocities are written through at once. Forces, moves and sleep
 * requests are only recorded here, for the physics to collect.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Fields.h"
#include "engine/physics/Physics.h"
#include "engine/physics/detail/World.h"
#include "engine/scene/Application.h"

namespace engine {
namespace {

using bullet::From;
using bullet::To;

// Null stands both for a body without a slot and for one whose slot is out of the world, so
// callers need a single test.
btRigidBody* RigidOf(void* slot) {
    auto* body = static_cast<detail::BodySlot*>(slot);
    return body && body->InWorld ? body->Rigid : nullptr;
}

}  // namespace

REGISTER_TYPE(Rigidbody);

void Rigidbody::Describe(Fields<Rigidbody>& fields) {
    fields.Add("Mass", &Rigidbody::mass);
    fields.Add("Drag", &Rigidbody::Drag);
    fields.Add("AngularDrag", &Rigidbody::AngularDrag);
    fields.Add("MaxAngularVelocity", &Rigidbody::MaxAngularVelocity);
    fields.Add("Interpolate", &Rigidbody::Interpolate);
    fields.Add("UseGravity", &Rigidbody::useGravity);
    fields.Add("IsKinematic", &Rigidbody::kinematic);
    fields.Add("RotationLocks", &Rigidbody::locks);
    fields.Add("CenterOfMass", &Rigidbody::centerOfMass);
}

void Rigidbody::SetMass(float kilograms) {
    // Bullet takes a mass of 0 as immovable, and AddForce divides by the mass, so zero or less
    // becomes 0.0001 kg.
    mass = std::max(kilograms, 1e-4f);
    Changed();
}

// Setting what a body already has rebuilds nothing: the game's movers set gravity and locks in every step.
void Rigidbody::SetUseGravity(bool on) {
    if (on == useGravity) return;
    useGravity = on;
    Changed();
}

void Rigidbody::SetIsKinematic(bool on) {
    if (on == kinematic) return;
    if (btRigidBody* rigid = RigidOf(slot); rigid && !on) {
        // A body let go starts at rest.
        velocity = angularVelocity = kZero;
        rigid->setLinearVelocity(btVector3(0, 0, 0));
        rigid->setAngularVelocity(btVector3(0, 0, 0));
    }
    kinematic = on;
    Changed();
}

void Rigidbody::SetRotationLocks(uint8_t rotationLocks) {
    // Bits outside kLockAll are masked off before comparing, so they neither count as a change nor
    // get stored.
    if ((rotationLocks & kLockAll) == locks) return;
    locks = rotationLocks & kLockAll;
    Changed();
}

Vec3 Rigidbody::CenterOfMass() const {
    // A centre set by hand wins over the one in the slot; with neither, the object's origin
    // serves.
    if (centerOfMass) return *centerOfMass;
    const auto* body = static_cast<const detail::BodySlot*>(slot);
    return body ? body->Com : kZero;
}

void Rigidbody::SetCenterOfMass(const Vec3& local) {
    centerOfMass = local;
    Changed();
}

Vec3 Rigidbody::WorldCenterOfMass() const {
    if (btRigidBody* rigid = RigidOf(slot)) return From(rigid->getCenterOfMassPosition());
    return Owner().Position() + Owner().Rotation() * CenterOfMass();
}

Vec3 Rigidbody::InertiaTensor() const {
    if (btRigidBody* rigid = RigidOf(slot)) return From(rigid->getLocalInertia());
    return inertia.value_or(kZero);
}

void Rigidbody::SetInertiaTensor(const Vec3& value) {
    inertia = value;
    Changed();
}

void Rigidbody::ResetInertiaTensor() {
    inertia.reset();
    Changed();
}

Vec3 Rigidbody::Velocity() const {
    if (btRigidBody* rigid = RigidOf(slot)) return From(rigid->getLinearVelocity());
    return velocity;
}

void Rigidbody::SetVelocity(const Vec3& value, CodeLine from) {
    // Must come before the new value is stored, as it measures the jump from the old one: going
    // from (3, 0, 0) to (0, 4, 0) notes 5.
    Note(Length(value - Velocity()), from);
    velocity = value;
    if (btRigidBody* rigid = RigidOf(slot)) {
        rigid->setLinearVelocity(To(value));
        // Bullet does not move a sleeping body, so a real velocity wakes it, while setting zero
        // lets it sleep on.
        if (value != kZero) rigid->activate(true);
    }
}

Vec3 Rigidbody::AngularVelocity() const {
    if (btRigidBody* rigid = RigidOf(slot)) return From(rigid->getAngularVelocity());
    return angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vec3& value) {
    angularVelocity = value;
    if (btRigidBody* rigid = RigidOf(slot)) {
        rigid->setAngularVelocity(To(value));
        if (value != kZero) rigid->activate(true);
    }
}

Vec3 Rigidbody::PointVelocity(const Vec3& worldPoint) const {
    // Spin adds its cross product with the arm from the centre of mass: turning at (0, 2, 0), a
    // point 1.5 m along x gains (0, 0, -3).
    return Velocity() + Cross(AngularVelocity(), worldPoint - WorldCenterOfMass());
}

bool Rigidbody::Placed() const {
    const auto* body = static_cast<const detail::BodySlot*>(slot);
    return body && body->Placed;
}

Vec3 Rigidbody::BodyPosition() const {
    if (btRigidBody* rigid = RigidOf(slot); rigid && !Placed()) {
        const auto* body = static_cast<const detail::BodySlot*>(slot);
        // Bullet's transform sits at the centre of mass, so the object's origin is found by
        // stepping back by Com. With Com (0, 0.5, 0) and an unturned body at (0, 2, 0) that gives
        // (0, 1.5, 0). Once the transform has been written by the scene, the owner's pose is the
        // newer one and is used instead.
        return From(rigid->getWorldTransform() * To(-body->Com));
    }
    return Owner().Position();
}

Quat Rigidbody::BodyRotation() const {
    if (btRigidBody* rigid = RigidOf(slot); rigid && !Placed()) return From(rigid->getWorldTransform().getRotation());
    return Owner().Rotation();
}

void Rigidbody::MovePosition(const Vec3& position) {
    // Only a request, which a later write to the transform cancels in Physics::PoseChanged.
    if (IsActiveAndEnabled()) movePosition = position;
}

void Rigidbody::MoveRotation(const Quat& rotation) {
    if (IsActiveAndEnabled()) moveRotation = rotation;
}

void Rigidbody::Add(const Vec3& amount, const Vec3* point, bool torque, ForceMode mode) {
    Vec3 value = amount;
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        // Modes that ignore mass are turned into real forces or impulses here: an acceleration of
        // 3 on 2 kg is kept as a force of 6. Torques are scaled by inertia further down.
        value *= torque ? 1.0f : mass;
    }
    const bool instant = mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
    if (torque) {
        if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
            // Spin wanted whatever the inertia: in the body's axes, times each axis' inertia.
            const Quat turn = BodyRotation();
            Vec3 local = Inverse(turn) * value;
            const Vec3 moments = InertiaTensor();
            for (int axis = 0; axis < 3; ++axis) local[axis] *= moments[axis];
            value = turn * local;
        }
        (instant ? pending.AngularImpulse : pending.Torque) += value;
        return;
    }
    (instant ? pending.Impulse : pending.Force) += value;
    // A push away from the centre of mass also turns the body: a force of (0, 0, 10) applied 2 m
    // along x adds a torque of (0, -20, 0).
    if (point) (instant ? pending.AngularImpulse : pending.Torque) += Cross(*point - WorldCenterOfMass(), value);
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode, CodeLine from) {
    Add(force, nullptr, false, mode);
    // Only instant modes change the speed by a known amount at once: an impulse of 10 on 5 kg
    // notes 2 m/s, and a velocity change is noted as it is.
    if (mode == ForceMode::Impulse || mode == ForceMode::VelocityChange)
        Note(Length(force) / (mode == ForceMode::Impulse ? mass : 1), from);
}

void Rigidbody::AddRelativeForce(const Vec3& force, ForceMode mode, CodeLine from) {
    Add(BodyRotation() * force, nullptr, false, mode);
    if (mode == ForceMode::Impulse || mode == ForceMode::VelocityChange)
        Note(Length(force) / (mode == ForceMode::Impulse ? mass : 1), from);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode, CodeLine from) {
    Add(force, &worldPoint, false, mode);
    if (mode == ForceMode::Impulse || mode == ForceMode::VelocityChange)
        Note(Length(force) / (mode == ForceMode::Impulse ? mass : 1), from);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    Add(torque, nullptr, true, mode);
}

void Rigidbody::AddRelativeTorque(const Vec3& torque, ForceMode mode) {
    Add(BodyRotation() * torque, nullptr, true, mode);
}

void Rigidbody::AddExplosionForce(float force, const Vec3& origin, float radius, float upwards, ForceMode mode,
                                  CodeLine from) {
    const Vec3 center = WorldCenterOfMass();
    const float distance = Distance(center, origin);
    if (radius > 0 && distance >= radius) return;
    // The push fades linearly to nothing at the radius: at 4 m of 10 the share is 0.6, so a force
    // of 500 gives 300. A radius of zero or less means full force at any distance.
    const float share = radius > 0 ? 1 - distance / radius : 1;
    // Lowering the origin tilts the push upwards without touching the fade, which uses the true
    // distance. If the centre lies on the lowered origin there is no direction, and up is taken.
    Vec3 direction = Normalized(center - (origin - kUp * upwards));
    if (direction == kZero) direction = kUp;
    AddForce(direction * (force * share), mode, from);
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* rigid = RigidOf(slot);
    // A body out of the world counts as awake.
    return rigid ? !rigid->isActive() : false;
}

void Rigidbody::Sleep() {
    sleepRequested = true;
}

void Rigidbody::Changed() {
    // Nothing is lost by staying silent while inactive, because OnEnable reports the body anyway.
    if (IsActiveAndEnabled()) App().State<Physics>().Changed(*this);
}

void Rigidbody::Note(float change, const CodeLine& from) {
    // Among equal changes the first is kept, and enabling the body starts the record afresh.
    if (change > strongestPush.Change) strongestPush = {change, from};
}

void Rigidbody::OnEnable() {
    strongestPush = {};
    App().State<Physics>().Changed(*this);
}

void Rigidbody::OnDisable() {
    // Out of the world its transform is written unseen: a move asked before would undo where it is put meanwhile.
    movePosition.reset();
    moveRotation.reset();
    if (Physics* physics = App().FindState<Physics>()) physics->Changed(*this);
}

void Rigidbody::OnDestroy() {
    if (Physics* physics = App().FindState<Physics>()) physics->Forget(*this);
}

}  // namespace engine
