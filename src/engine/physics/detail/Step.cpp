#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <utility>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/detail/World.h"
#include "engine/scene/Object.h"

namespace engine::detail {
namespace {

using bullet::From;
using bullet::To;

/// Manifold points closer than this count as touching.
constexpr float kTouching = 0.01f;
/// A body is swept when a step moves it further than this share of its thinnest part.
constexpr float kSweepShare = 0.5f;
/// Where a sweep stops a body: a hair into what it met, so that the next step meets it as a contact, which the solver
/// answers and the game hears of. Stopped short, a small body is never touching it.
constexpr float kSweepSkin = -0.001f;
/// The sphere swept through a part is this share of the part's thinnest half.
constexpr float kSweptCore = 0.9f;
/// Metres that a move of a free body must go to be a teleport.
constexpr float kTeleportDistance = 1;

Vec3 Unlocked(const Vec3& spin, const btQuaternion& rotation, int locks) {
    if (!locks) return spin;
    const Quat turn = From(rotation);
    Vec3 local = Inverse(turn) * spin;
    for (int axis = 0; axis < 3; ++axis) {
        if (locks & (1 << axis)) local[axis] = 0;
    }
    return turn * local;
}

btTransform ObjectPose(const BodySlot& body) {
    return body.Rigid->getWorldTransform() * btTransform(btQuaternion::getIdentity(), To(-body.Com));
}

}  // namespace

void Impl::Simulate(float step) {
    Sync();
    ++Step;
    std::vector<std::pair<BodySlot*, btTransform>> starts;
    for (BodySlot* body : BodyList) {
        if (!body->InWorld) continue;
        Rigidbody& of = *body->Of;
        btRigidBody& rigid = *body->Rigid;
        Rigidbody::Pending& pending = of.pending;
        const bool pushed = pending.Force != kZero || pending.Torque != kZero || pending.Impulse != kZero ||
                            pending.AngularImpulse != kZero;
        if (of.kinematic) {
            if (of.movePosition || of.moveRotation) {
                // What the move leaves alone comes from the object, which a parent may have carried since the body
                // was last placed: a rider turned on his moving saddle stays on it.
                const Vec3 position = of.movePosition.value_or(body->Owner->Position());
                const Quat rotation = of.moveRotation.value_or(body->Owner->Rotation());
                rigid.setWorldTransform(bullet::Pose(position, rotation) *
                                        btTransform(btQuaternion::getIdentity(), To(body->Com)));
                body->Frame.Touched = Step;
                // Its triggers are tested in this step, so they must stand where the move takes it, not where it
                // was.
                Writing = true;
                body->Owner->SetPose(position, rotation);
                for (ColliderSlot* trigger : body->Triggers) MovePart(*trigger);
                Writing = false;
            } else {
                // Carried by its parent, whose moves leave its body's pose alone: the body and its triggers go where
                // the object now stands, so that they meet and are found where it is drawn.
                rigid.setWorldTransform(bullet::Pose(body->Owner->Position(), body->Owner->Rotation()) *
                                        btTransform(btQuaternion::getIdentity(), To(body->Com)));
                for (ColliderSlot* trigger : body->Triggers) MovePart(*trigger);
            }
            of.movePosition.reset();
            of.moveRotation.reset();
            pending = {};
            if (!body->Wheels.empty()) StepWheels(*body, step);
            continue;
        }
        if (of.movePosition || of.moveRotation) {
            const btTransform objectPose = ObjectPose(*body);
            const btTransform pose = bullet::Pose(of.movePosition.value_or(From(objectPose.getOrigin())),
                                                  of.moveRotation.value_or(From(objectPose.getRotation()))) *
                                     btTransform(btQuaternion::getIdentity(), To(body->Com));
            rigid.setWorldTransform(pose);
            rigid.setInterpolationWorldTransform(pose);
            body->Frame.Touched = Step;
            rigid.activate(true);
            of.movePosition.reset();
            of.moveRotation.reset();
            // Its object and what hangs below it, wheels and triggers, stand at the new place before the step, so
            // that the wheels look for the ground there. A move further than a step's nudge is a teleport, drawn
            // from the new place rather than slid across to it; a nudge, as a vault's, is drawn smoothly.
            const btTransform placed = ObjectPose(*body);
            if ((placed.getOrigin() - body->Current.getOrigin()).length() > kTeleportDistance) {
                body->Previous = body->Current = placed;
            }
            Writing = true;
            body->Owner->SetPose(From(placed.getOrigin()), From(placed.getRotation()));
            for (ColliderSlot* trigger : body->Triggers) MovePart(*trigger);
            Writing = false;
            World->updateSingleAabb(&rigid);
        }
        if (of.sleepRequested) {
            of.sleepRequested = false;
            rigid.setLinearVelocity(btVector3(0, 0, 0));
            rigid.setAngularVelocity(btVector3(0, 0, 0));
            rigid.setActivationState(ISLAND_SLEEPING);
        }
        std::optional<btVector3> pushedSpin;
        if (pushed) {
            rigid.activate(true);
            rigid.applyCentralForce(To(pending.Force));
            rigid.applyCentralImpulse(To(pending.Impulse));
            if (std::isfinite(of.MaxAngularVelocity) && (pending.Torque != kZero || pending.AngularImpulse != kZero)) {
                pushedSpin =
                    rigid.getInvInertiaTensorWorld() * (To(pending.Torque) * step + To(pending.AngularImpulse));
            } else {
                rigid.applyTorque(To(pending.Torque));
                rigid.applyTorqueImpulse(To(pending.AngularImpulse));
            }
            pending = {};
        }
        // A wheel that drives, or whose brake or steering changed since the body last stepped, wakes it: a car let
        // off its brake on a slope rolls away.
        for (const WheelCollider* wheel : body->Wheels) {
            if (!rigid.isActive() && (wheel->MotorTorque != 0 || wheel->BrakeTorque != wheel->steppedBrake ||
                                      wheel->SteerAngle != wheel->steppedSteer)) {
                rigid.activate(true);
            }
        }
        if (!rigid.isActive()) {
            body->VelocityBefore = kZero;
            body->SpinBefore = kZero;
            continue;
        }
        // Drag as the game expects it, rather than Bullet's damping.
        const float keep = std::max(0.0f, 1 - of.Drag * step);
        const float keepSpin = std::max(0.0f, 1 - of.AngularDrag * step);
        rigid.setLinearVelocity(rigid.getLinearVelocity() * keep);
        rigid.setAngularVelocity(To(
            Unlocked(From(rigid.getAngularVelocity()) * keepSpin, rigid.getWorldTransform().getRotation(), of.locks)));
        if (pushedSpin) {
            // A body held to a top speed of spin is held to it before the step too, not only after: a blow far off
            // a limb's middle would spin it thousands of turns a second within the step, and its joints would throw
            // the whole body into the sky at that speed.
            btVector3 spin = rigid.getAngularVelocity() + *pushedSpin;
            const float most = std::max(of.MaxAngularVelocity, 0.0f);
            if (spin.length() > most) spin *= most / spin.length();
            rigid.setAngularVelocity(spin);
        }
        body->VelocityBefore = From(rigid.getLinearVelocity());
        body->SpinBefore = From(rigid.getAngularVelocity());
        if (!body->Wheels.empty()) StepWheels(*body, step);
        starts.emplace_back(body, rigid.getWorldTransform());
    }

    World->stepSimulation(step, 0, step);

    for (BodySlot* body : BodyList) body->Swept.reset();
    for (auto& [body, from] : starts) {
        Sweep(*body, from);
        btRigidBody& rigid = *body->Rigid;
        if (body->Of->locks) {
            rigid.setAngularVelocity(To(
                Unlocked(From(rigid.getAngularVelocity()), rigid.getWorldTransform().getRotation(), body->Of->locks)));
        }
        const float most = body->Of->MaxAngularVelocity;
        if (const btVector3 spin = rigid.getAngularVelocity(); spin.length() > most) {
            rigid.setAngularVelocity(spin * (std::max(most, 0.0f) / spin.length()));
        }
    }
    for (BodySlot* body : BodyList) {
        if (body->InWorld && body->Of->kinematic) {
            body->VelocityBefore = From(body->Rigid->getLinearVelocity());
            body->SpinBefore = From(body->Rigid->getAngularVelocity());
        }
    }
    WriteBack();
    for (BodySlot* body : BodyList) {
        if (body->InWorld && !body->Wheels.empty() && (body->Rigid->isActive() || body->Of->kinematic)) {
            ProbeWheels(*body);
        }
    }
    Report();
}

void Impl::Sweep(BodySlot& body, const btTransform& from) {
    btRigidBody& rigid = *body.Rigid;
    const btTransform to = rigid.getWorldTransform();
    const Vec3 travel = From(to.getOrigin() - from.getOrigin());
    const float length = Length(travel);
    if (length <= kSweepShare * body.Thinnest || body.Parts.empty()) return;
    const Vec3 direction = travel / length;
    // The bodies of a jointed figure do not collide, so the sweep passes through them too: a fast forearm stopped at
    // its own upper arm, or at the hips, would be pulled on by the joint and stopped again every step.
    Filter filter;
    filter.Triggers = false;
    filter.Skip = &body;
    filter.SkipFigure = body.Figure;
    float allowed = length;
    BodySlot::Stop stop;
    for (ColliderSlot* part : body.Parts) {
        btVector3 low, high;
        part->Shape->Shape->getAabb(btTransform::getIdentity(), low, high);
        const Vec3 half = From(high - low) / 2.0f;
        const float core = kSweptCore * std::min({half.x, half.y, half.z});
        const btTransform start = from * part->Local;
        const auto* convex = static_cast<const btConvexShape*>(part->Shape->Shape.get());
        // How far the part reaches from its middle towards `side`.
        const auto reachTowards = [&](const Vec3& side) {
            const btVector3 local = start.getBasis().transpose() * To(side);
            return convex->localGetSupportingVertex(local).dot(local);
        };
        // The cast looks as far further as the part reaches ahead of its middle, so that the front of a long part, a
        // car's nose say, is stopped at a wall that its middle never gets to.
        const float reach = reachTowards(direction);
        filter.Mask = Meets[static_cast<size_t>(part->Owner->Layer)];
        // Every hit, not the first alone: the street it slides over lies nearer than the wall it slides into.
        for (const Hit& hit :
             Cast(From(start.getOrigin()), direction, length + std::max(0.0f, reach - core), core, filter, true)) {
            // Only a step driven into the surface is stopped. One along it, a plate sliding over the street, goes no
            // deeper than the solver mends, and stopped where its edge already lies over the ground it would be
            // pinned there at full speed.
            const float approach = -Dot(direction, hit.Normal);
            if (approach * length <= kSweepShare * body.Thinnest) continue;
            // The surface as a plane through the hit: the part stops where its side towards the plane reaches it.
            const float gap = hit.Distance * approach + core - reachTowards(-hit.Normal);
            if (const float here = std::max(0.0f, (gap - kSweepSkin) / approach); here < allowed) {
                allowed = here;
                stop.Own = part;
                stop.Met = hit;
            }
        }
    }
    if (allowed >= length) return;
    btTransform stopped = to;
    stopped.setOrigin(from.getOrigin() + To(direction * allowed));
    rigid.setWorldTransform(stopped);
    rigid.setInterpolationWorldTransform(stopped);
    // Its speed into the surface goes here, or the joint of a limb stopped at the ground pulls it on and the sweep
    // stops it again, step after step, at full speed. A free body it met takes its share of the blow, as the solver
    // would have given it: the two go on at one speed along the normal, and a car pushes on the crate it hits.
    const Vec3 facing = stop.Met.Normal;
    BodySlot* other = stop.Met.Part->Body;
    const bool free = other && other->InWorld && !other->Of->kinematic && other->Rigid->getInvMass() > 0;
    const Vec3 velocity = From(rigid.getLinearVelocity());
    const Vec3 otherVelocity = free ? From(other->Rigid->getLinearVelocity()) : kZero;
    if (const float into = Dot(velocity - otherVelocity, facing); into < 0 && rigid.getInvMass() > 0) {
        const float mass = 1 / rigid.getInvMass();
        const float share = free ? 1 / (1 + mass * other->Rigid->getInvMass()) : 1.0f;
        stop.Impulse = -into * mass * share;
        rigid.setLinearVelocity(To(velocity + facing * (stop.Impulse / mass)));
        if (free) {
            other->Rigid->activate(true);
            other->Rigid->setLinearVelocity(To(otherVelocity - facing * (stop.Impulse * other->Rigid->getInvMass())));
        }
    }
    // The manifolds of this step were found before it got there: what stopped it hears of the blow from the report.
    body.Swept = stop;
    World->updateSingleAabb(&rigid);
}

void Impl::WriteBack() {
    Writing = true;
    // A kinematic body's object already stands where its move put it, before the step. It is not written again from
    // the body: a parent moved since, as a bike set from its drawn pose to its stepped one, would leave its rider
    // behind by the difference, step after step.
    for (BodySlot* body : BodyList) {
        if (!body->InWorld || !body->Of->kinematic) continue;
        // Moved by its parent or by game code from now on: drawing it between its last free poses would pin it
        // where it was when it stopped being free.
        body->Interpolating = false;
    }
    for (BodySlot* body : BodyList) {
        if (!body->InWorld || body->Of->kinematic) continue;
        btRigidBody& rigid = *body->Rigid;
        if (!rigid.isActive() && body->Frame.Touched < Step) {
            body->Interpolating = false;
            continue;
        }
        body->Previous = body->Current;
        body->Current = ObjectPose(*body);
        body->Interpolating = body->Of->Interpolate;
        body->Owner->SetPose(From(body->Current.getOrigin()), From(body->Current.getRotation()));
        body->Frame.Touched = Step;
        for (ColliderSlot* trigger : body->Triggers) MovePart(*trigger);
    }
    Writing = false;
}

void Impl::Interpolate(float fraction) {
    Writing = true;
    for (BodySlot* body : BodyList) {
        if (!body->Interpolating || !body->InWorld) continue;
        // A pose that game code set since the last step wins: the next step takes the body there.
        if (const auto moved = Watched.find(body->Owner); moved != Watched.end() && moved->second.Moved) continue;
        const btVector3 position = body->Previous.getOrigin().lerp(body->Current.getOrigin(), fraction);
        const btQuaternion rotation = body->Previous.getRotation().slerp(body->Current.getRotation(), fraction);
        body->Owner->SetPose(From(position), From(rotation));
    }
    Writing = false;
}

namespace {

/// One side of a touch: a body, or a collider that is not part of one.
struct Side {
    uint64_t Id = 0;
    Object* Receiver = nullptr;
    BodySlot* Body = nullptr;
};

Side SideOf(ColliderSlot& part) {
    if (part.Body && !part.Trigger) return {part.Body->Id, part.Body->Owner, part.Body};
    return {part.Id, part.Owner, nullptr};
}

/// How fast a body's point at `at` moved before the solver ran; a static collider's stands still.
Vec3 VelocityAt(const BodySlot* body, const Vec3& at) {
    if (!body) return kZero;
    return body->VelocityBefore + Cross(body->SpinBefore, at - From(body->Rigid->getCenterOfMassPosition()));
}

ColliderSlot* PartAt(const Holder& holder, int index) {
    if (holder.Parts.empty()) return nullptr;
    if (holder.Is == Holder::Kind::Single) return holder.Parts.front();
    if (index < 0 || static_cast<size_t>(index) >= holder.Parts.size()) return nullptr;
    return holder.Parts[static_cast<size_t>(index)];
}

/// Which face of its collider a contact point is on.
int FaceAt(const ColliderSlot& part, int index) {
    return part.Shape && part.Shape->Is == ColliderShape::Kind::Mesh ? part.Shape->FaceOf(index) : 0;
}

struct Touch {
    Side A, B;
    Contact ForA;
    bool Awake = false;
};

struct Outgoing {
    uint64_t Receiver, OtherId;
    int Phase;
    bool IsTrigger;
    Ref<Object> To;
    Ref<Collider> Own, Other;
    Ref<Rigidbody> OwnBody, OtherBody;
    Contact Data;
};

}  // namespace

void Impl::Report() {
    std::map<std::pair<uint64_t, uint64_t>, std::pair<ColliderSlot*, ColliderSlot*>> overlaps;
    std::map<ContactKey, Touch> touches;
    // The touch of a pair of faces, begun at the first point where they meet: the end of a turning body strikes faster
    // than its middle moves.
    const auto touchAt = [&touches](const ContactKey& key, const Side& sideA, const Side& sideB, ColliderSlot& b,
                                    const Vec3& meet) -> Touch& {
        auto [entry, made] = touches.try_emplace(key);
        Touch& touch = entry->second;
        if (made) {
            touch.A = sideA;
            touch.B = sideB;
            touch.ForA.Other = b.Of;
            touch.ForA.OtherBody = sideB.Body ? sideB.Body->Of : nullptr;
            touch.ForA.RelativeVelocity = VelocityAt(sideB.Body, meet) - VelocityAt(sideA.Body, meet);
            touch.Awake =
                (sideA.Body && sideA.Body->Rigid->isActive()) || (sideB.Body && sideB.Body->Rigid->isActive());
        }
        return touch;
    };
    const int manifolds = Dispatch.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* manifold = Dispatch.getManifoldByIndexInternal(i);
        const Holder* first = HolderOf(manifold->getBody0());
        const Holder* second = HolderOf(manifold->getBody1());
        for (int j = 0; j < manifold->getNumContacts(); ++j) {
            btManifoldPoint& point = manifold->getContactPoint(j);
            ColliderSlot* a = PartAt(*first, point.m_index0);
            ColliderSlot* b = PartAt(*second, point.m_index1);
            if (!a || !b || !a->Life.Alive() || !b->Life.Alive()) continue;
            if (a->Trigger || b->Trigger) {
                if (point.getDistance() > 0) continue;
                if (a->Trigger) overlaps.try_emplace({a->Id, b->Id}, a, b);
                if (b->Trigger) overlaps.try_emplace({b->Id, a->Id}, b, a);
                continue;
            }
            if (point.getDistance() > kTouching) continue;
            Side sideA = SideOf(*a), sideB = SideOf(*b);
            int faceA = FaceAt(*a, point.m_index0), faceB = FaceAt(*b, point.m_index1);
            bool flip = false;
            if (sideA.Id > sideB.Id) {
                std::swap(sideA, sideB);
                std::swap(a, b);
                std::swap(faceA, faceB);
                flip = true;
            }
            // Bullet's normal points from its second object into its first.
            const Vec3 normal = From(point.m_normalWorldOnB) * (flip ? -1.0f : 1.0f);
            const Vec3 at = From(point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f;
            Touch& touch = touchAt({sideA.Id, sideB.Id, faceA, faceB}, sideA, sideB, *b, at);
            touch.ForA.Points.push_back({at, normal, point.getDistance(), a->Of, b->Of});
            touch.ForA.Impulse += normal * point.getAppliedImpulse();
        }
    }
    // A body the sweep stopped met what stopped it in this step, with the impulse the sweep gave it; no manifold
    // holds that yet. Reported with the rest, the blow is heard as a solver's would be, at the speed it came in.
    for (BodySlot* body : BodyList) {
        if (!body->InWorld || !body->Swept) continue;
        const BodySlot::Stop& stop = *body->Swept;
        ColliderSlot* a = stop.Own;
        ColliderSlot* b = stop.Met.Part;
        if (!a->Life.Alive() || !b->Life.Alive()) continue;
        Side sideA = SideOf(*a), sideB = SideOf(*b);
        int faceA = 0, faceB = FaceAt(*b, stop.Met.Triangle);
        Vec3 normal = stop.Met.Normal;  // out of what it met, into the body
        if (sideA.Id > sideB.Id) {
            std::swap(sideA, sideB);
            std::swap(a, b);
            std::swap(faceA, faceB);
            normal = -normal;
        }
        Touch& touch = touchAt({sideA.Id, sideB.Id, faceA, faceB}, sideA, sideB, *b, stop.Met.Point);
        touch.Awake = true;
        touch.ForA.Points.push_back({stop.Met.Point, normal, 0, a->Of, b->Of});
        touch.ForA.Impulse += normal * stop.Impulse;
    }

    std::vector<Outgoing> out;
    for (auto& [key, pair] : overlaps) {
        auto [found, made] = TriggerPairs.try_emplace(key);
        found->second.Trigger = pair.first->Of;
        found->second.Other = pair.second->Of;
        found->second.Seen = Step;
        out.push_back({key.first,
                       key.second,
                       made ? 0 : 1,
                       true,
                       Ref<Object>(pair.first->Owner),
                       pair.first->Of,
                       pair.second->Of,
                       nullptr,
                       nullptr,
                       {}});
    }
    for (auto it = TriggerPairs.begin(); it != TriggerPairs.end();) {
        if (it->second.Seen == Step) {
            ++it;
            continue;
        }
        Collider* trigger = it->second.Trigger.Get();
        if (trigger) {
            out.push_back({it->first.first,
                           it->first.second,
                           2,
                           true,
                           Ref<Object>(&trigger->Owner()),
                           trigger,
                           it->second.Other,
                           nullptr,
                           nullptr,
                           {}});
        }
        it = TriggerPairs.erase(it);
    }

    const auto mirror = [](const Contact& forA, Collider* ownFirst, Rigidbody* ownBody) {
        Contact forB;
        forB.Other = ownFirst;
        forB.OtherBody = ownBody;
        forB.RelativeVelocity = -forA.RelativeVelocity;
        forB.Impulse = -forA.Impulse;
        for (const ContactPoint& point : forA.Points) {
            forB.Points.push_back({point.Point, -point.Normal, point.Separation, point.Other, point.This});
        }
        return forB;
    };
    // A pair hears one event a step, however many faces of a mesh it touches: it enters when it first touches or
    // touches a face it was not touching, the hardest such touch first; it stays while it touches, and exits once
    // no face touches any more.
    std::set<std::pair<uint64_t, uint64_t>> touching;
    for (auto group = touches.begin(); group != touches.end();) {
        const uint64_t idA = group->first.A, idB = group->first.B;
        touching.emplace(idA, idB);
        auto end = group;
        Touch* lead = nullptr;
        bool entered = false, awake = false;
        for (; end != touches.end() && end->first.A == idA && end->first.B == idB; ++end) {
            Touch& touch = end->second;
            auto [found, made] = ContactPairs.try_emplace(end->first);
            ContactState& state = found->second;
            state.Seen = Step;
            state.ReceiverA = touch.A.Receiver;
            state.ReceiverB = touch.B.Receiver;
            state.ColliderA = touch.ForA.Points.front().This;
            state.ColliderB = touch.ForA.Other;
            state.BodyA = touch.A.Body ? touch.A.Body->Of : nullptr;
            state.BodyB = touch.B.Body ? touch.B.Body->Of : nullptr;
            awake = awake || touch.Awake;
            if (made && (!entered || touch.ForA.ApproachSpeed() > lead->ForA.ApproachSpeed())) {
                lead = &touch;
                entered = true;
            }
            if (!lead) lead = &touch;
        }
        if (!entered && !awake) {  // resting on each other, both asleep
            group = end;
            continue;
        }
        Contact data = lead->ForA;
        for (auto it = group; it != end; ++it) {
            if (&it->second == lead) continue;
            data.Points.insert(data.Points.end(), it->second.ForA.Points.begin(), it->second.ForA.Points.end());
            data.Impulse += it->second.ForA.Impulse;
        }
        Collider* firstA = data.Points.front().This;
        Rigidbody* bodyA = lead->A.Body ? lead->A.Body->Of : nullptr;
        Rigidbody* bodyB = lead->B.Body ? lead->B.Body->Of : nullptr;
        const Ref<Object> receiverA(lead->A.Receiver), receiverB(lead->B.Receiver);
        const int phase = entered ? 0 : 1;
        out.push_back({idA, idB, phase, false, receiverA, firstA, data.Other, bodyA, bodyB, data});
        out.push_back(
            {idB, idA, phase, false, receiverB, data.Other, firstA, bodyB, bodyA, mirror(data, firstA, bodyA)});
        group = end;
    }
    for (auto it = ContactPairs.begin(); it != ContactPairs.end();) {
        if (it->second.Seen == Step) {
            ++it;
            continue;
        }
        const ContactState& state = it->second;
        if (touching.emplace(it->first.A, it->first.B).second) {
            Contact forA;
            forA.Other = state.ColliderB.Get();
            forA.OtherBody = state.BodyB.Get();
            Contact forB;
            forB.Other = state.ColliderA.Get();
            forB.OtherBody = state.BodyA.Get();
            out.push_back({it->first.A, it->first.B, 2, false, state.ReceiverA, state.ColliderA, state.ColliderB,
                           state.BodyA, state.BodyB, forA});
            out.push_back({it->first.B, it->first.A, 2, false, state.ReceiverB, state.ColliderB, state.ColliderA,
                           state.BodyB, state.BodyA, forB});
        }
        it = ContactPairs.erase(it);
    }

    std::ranges::stable_sort(out, [](const Outgoing& a, const Outgoing& b) {
        if (a.Receiver != b.Receiver) return a.Receiver < b.Receiver;
        if (a.OtherId != b.OtherId) return a.OtherId < b.OtherId;
        return a.IsTrigger && !b.IsTrigger;
    });
    for (const Outgoing& event : out) {
        // Whatever a handler switched off in the meantime hears nothing more.
        Object* receiver = event.To.Get();
        if (!receiver || !receiver->ActiveInHierarchy()) continue;
        Collider* own = event.Own.Get();
        Collider* other = event.Other.Get();
        if (!other || !own) continue;
        if (event.IsTrigger) {
            if (!own->IsActiveAndEnabled() && event.Phase != 2) continue;
            receiver->RaiseTrigger(static_cast<TriggerPhase>(event.Phase), *other);
            continue;
        }
        if (event.OwnBody.Life().Assigned() && !event.OwnBody) continue;
        Contact contact = event.Data;
        contact.Other = other;
        contact.OtherBody = event.OtherBody.Get();
        receiver->RaiseContact(static_cast<TriggerPhase>(event.Phase), contact);
    }
}

}  // namespace engine::detail
