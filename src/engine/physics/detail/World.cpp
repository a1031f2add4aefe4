/*
 * Keeps a Bullet world in step with the scene. Changes are queued as references, and Sync drains
 * the queues in a fixed order: bodies, colliders, wheels, moved objects, mass rebuilds, joints,
 * figures, sector bounds. Each stage relies on the ones before it and may queue work for later
 * ones. A placed collider lives in one of three holders, its body's compound, a static sector's
 * compound or a Bullet object of its own, and Place, Unplace and MovePart branch on that kind.
 * User pointers lead Bullet's callbacks back to these slots and holders.
 */
#include "engine/physics/detail/World.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"

namespace engine::detail {
namespace {

using bullet::From;
using bullet::To;

/// Resting bodies fall asleep once slower than these (metres and radians per second) for a second.
constexpr float kSleepSpeed = 0.08f;
constexpr float kSleepSpin = 0.1f;
constexpr float kSleepAfter = 1;
/// Turns of a thin box about its first contact with a triangle to find more, while the pair has fewer than the least.
constexpr int kMultipointTurns = 3;
constexpr int kMultipointLeast = 3;
/// How far off its contact a jointed figure's bone rests its weight (metres), resisting its roll and spin there. A limb
/// is a capsule, which nothing else stops rolling about its length: where it lies, the solver's slight errors turn it
/// on between its twist limits, never at rest and never asleep.
constexpr float kFigureRolling = 0.002f;
/// A box is thin when half of its thinnest side is no more than this (metres).
constexpr float kThinHalf = 0.1f;

// A child of a compound carries its slot in the shape's user pointer. A mesh hands over one bare
// triangle without such a pointer, so the object's holder is asked instead, and it can answer only
// when it has exactly one part.
ColliderSlot* PartOf(const btCollisionObjectWrapper* wrapper) {
    if (auto* part = static_cast<ColliderSlot*>(wrapper->getCollisionShape()->getUserPointer())) return part;
    auto* holder = static_cast<Holder*>(wrapper->getCollisionObject()->getUserPointer());
    return holder && holder->Parts.size() == 1 ? holder->Parts.front() : nullptr;
}

/// Per collider, even inside a compound: friction by product, bounciness by the larger; ground seams welded.
bool OnContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* a, int partA, int indexA,
                    const btCollisionObjectWrapper* b, int partB, int indexB) {
    // Called both ways round because the mesh may be on either side; the call does nothing unless
    // the shape it is to adjust against is a triangle.
    btAdjustInternalEdgeContacts(point, b, a, partB, indexB);
    btAdjustInternalEdgeContacts(point, a, b, partA, indexA);
    const ColliderSlot* first = PartOf(a);
    const ColliderSlot* second = PartOf(b);
    // Of may point to a destroyed component until its slot is dropped, so Life is asked before it
    // is followed. Friction 0.5 on 0.6 gives 0.3; bounciness 0.2 on 0.8 gives 0.8.
    if (first && second && first->Of && second->Of && first->Life.Alive() && second->Life.Alive()) {
        point.m_combinedFriction = first->Of->Friction() * second->Of->Friction();
        point.m_combinedRestitution = std::max(first->Of->Bounciness(), second->Of->Bounciness());
    }
    const auto ofFigure = [](const ColliderSlot* part) { return part && part->Body && part->Body->Figure != 0; };
    if (ofFigure(first) || ofFigure(second)) {
        point.m_combinedRollingFriction = kFigureRolling;
        point.m_combinedSpinningFriction = kFigureRolling;
    }
    return true;
}

/// The layer matrix applies to each collider of a compound by itself.
bool ChildrenMeet(const btCollisionShape* a, const btCollisionShape* b) {
    const auto* first = static_cast<const ColliderSlot*>(a->getUserPointer());
    const auto* second = static_cast<const ColliderSlot*>(b->getUserPointer());
    // A shape without a slot, such as the empty shape of a body without colliders, has no layer to
    // judge by and is let through.
    if (!first || !second || !first->Life.Alive() || !second->Life.Alive()) return true;
    return first->World->Collide(first->Owner->Layer, second->Owner->Layer);
}

// Height is left out, so a sector is a column over the ground. Floor puts negative positions in
// sectors of their own: with a size of 50, x = -10 falls in column -1, not 0. The mask keeps a
// negative row from spilling into the column's half: column 1 with row -1 gives 0x1ffffffff.
int64_t SectorKey(const Vec3& position) {
    const auto column = static_cast<int64_t>(std::floor(position.x / Physics::kSectorSize));
    const auto row = static_cast<int64_t>(std::floor(position.z / Physics::kSectorSize));
    return (column << 32) ^ (row & 0xffffffff);
}

btTransform PoseOf(const Object& object) {
    return bullet::Pose(object.Position(), object.Rotation());
}

// Locks are bits for the body's own axes, 1, 2 and 4 for x, y and z, so the spin is turned into
// the body's frame, cleared there and turned back. Locks of 5 leave only the spin about the body's
// y.
Vec3 Unlocked(const Vec3& spin, const btQuaternion& rotation, int locks) {
    if (!locks) return spin;
    const Quat turn = From(rotation);
    Vec3 local = Inverse(turn) * spin;
    for (int axis = 0; axis < 3; ++axis) {
        if (locks & (1 << axis)) local[axis] = 0;
    }
    return turn * local;
}

bool Live(const Component* component) {
    return component && component->IsActiveAndEnabled();
}

/// The nearest body on or above the object that is in play.
Rigidbody* BodyAbove(Object& object) {
    for (Object* at = &object; at; at = at->Parent()) {
        for (Rigidbody* body : at->GetAll<Rigidbody>()) {
            // A body that is switched off is passed over and the search goes on upwards, so its
            // colliders join the next live body above or become static.
            if (Live(body)) return body;
        }
    }
    return nullptr;
}

}  // namespace

// Registered for box on triangle and triangle on box, so either wrapper may hold the box.
btCollisionAlgorithm* ThinBoxOnTriangle::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                                  const btCollisionObjectWrapper* a,
                                                                  const btCollisionObjectWrapper* b) {
    const btCollisionShape* shape = a->getCollisionShape();
    if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) shape = b->getCollisionShape();
    const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    // A plate 2 by 0.15 by 2 has a thinnest half of 0.075 and is turned for more contacts; a unit
    // cube has 0.5 and gets no turns.
    const bool thin = half[half.minAxis()] <= kThinHalf;
    // The memory comes from the dispatcher, which also frees it, hence the placement new.
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(btConvexConvexAlgorithm));
    return new (memory)
        btConvexConvexAlgorithm(info.m_manifold, info, a, b, m_pdSolver, thin ? kMultipointTurns : 0, kMultipointLeast);
}

// Asked for overlapping pairs before their shapes are compared. Pairs without a trigger end in
// Bullet's own rule, which skips two inactive objects; a trigger must not be skipped like that,
// since its holder is put to sleep as soon as it is placed.
bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    const Holder* first = world.HolderOf(a);
    const Holder* second = world.HolderOf(b);
    // The broadphase filter makes the same test, but a figure can change after the pair was
    // formed, so it is made again here.
    if (first->Body && second->Body && first->Body->Figure && first->Body->Figure == second->Body->Figure) return false;
    if (first->Trigger || second->Trigger) {
        // Triggers meet what sleeps and what is static too; a pair that is still as it was needs no new look.
        const auto still = [&](const Holder& holder) {
            // Changes are stamped Step + 1, so a holder does not count as still until Step has
            // gone past its stamp. A trigger under a body is as still as that body.
            return holder.Touched < world.Step &&
                   (!holder.Body || !holder.Body->Rigid->isActive() || holder.Body->Rigid->isStaticOrKinematicObject());
        };
        return !(still(*first) && still(*second));
    }
    return btCollisionDispatcher::needsCollision(a, b);
}

// Decides whether a pair is formed at all. The tests go from cheap ownership questions to the
// layers.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    const auto* first =
        static_cast<const Holder*>(static_cast<btCollisionObject*>(a->m_clientObject)->getUserPointer());
    const auto* second =
        static_cast<const Holder*>(static_cast<btCollisionObject*>(b->m_clientObject)->getUserPointer());
    if (!first || !second) return false;
    // A trigger carries the body it hangs under, so this also keeps a body from setting off its
    // own triggers.
    if (first->Body && first->Body == second->Body) return false;
    if (first->Body && second->Body && first->Body->Figure && first->Body->Figure == second->Body->Figure) return false;
    // Two solid holders of which neither is dynamic cannot push each other, so ground on ground or
    // a kinematic body on ground makes no pair; a trigger still meets them.
    if (!first->Trigger && !second->Trigger && !first->Dynamic && !second->Dynamic) return false;
    // Layers and Meets are unions over a holder's parts, so this lets through pairs in which only
    // some parts meet; ChildrenMeet then decides for each child of a compound.
    return (first->Layers & second->Meets) != 0;
}

Impl::Impl(Physics& owner) : Owner(owner), Dispatch(&Configuration, *this) {
    Meets.fill(kAllLayers);
    // Bullet looks the algorithm up by the ordered pair of shape types, so both orders have to be
    // registered.
    Dispatch.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE, &BoxOnTriangle);
    Dispatch.registerCollisionCreateFunc(TRIANGLE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &BoxOnTriangle);
    World = std::make_unique<btDiscreteDynamicsWorld>(&Dispatch, &Broadphase, &Solver, &Configuration);
    World->setGravity(To(Gravity));
    // Bullet then refreshes the bounds of active objects only. Whatever moves a sleeping or static
    // object has to call updateSingleAabb itself, as Sync, Teleport and MovePart do.
    World->setForceUpdateAllAabbs(false);
    World->getDispatchInfo().m_deterministicOverlappingPairs = true;
    Broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&Pairs);
    // These hooks and the sleep time are globals of Bullet, shared by every world in the process.
    // That is why the callbacks keep no world of their own and find everything through user
    // pointers.
    gContactAddedCallback = &OnContactAdded;
    gCompoundChildShapePairCallback = &ChildrenMeet;
    gCompoundCompoundChildShapePairCallback = &ChildrenMeet;
    gDeactivationTime = kSleepAfter;
}

// Constraints go first, because removing one still reaches into its two bodies. Everything is
// taken out of the Bullet world before the members that own the objects and shapes are destroyed.
Impl::~Impl() {
    for (auto& [joint, slot] : Joints) {
        if (slot->Constraint) World->removeConstraint(slot->Constraint.get());
    }
    for (auto& [object, watch] : Watched) object->WatchPose(nullptr);
    for (auto& [body, slot] : Bodies) {
        if (slot->InWorld) World->removeRigidBody(slot->Rigid);
    }
    for (auto& [part, holder] : Singles) World->removeCollisionObject(holder->Object.get());
    for (auto& [key, holder] : Sectors) World->removeCollisionObject(holder->Object.get());
}

// Keeping up with the scene.

void Impl::WatchObject(Object& object, BodySlot* body, ColliderSlot* collider) {
    // One entry serves the body and all the colliders of an object, so a second registration adds
    // to the first. The caller passes null for the kind it does not register.
    Watch& watch = Watched[&object];
    object.WatchPose(&static_cast<PoseWatcher&>(Owner));
    if (body) watch.Body = body;
    if (collider) watch.Colliders.push_back(collider);
}

void Impl::Unwatch(Object& object, const BodySlot* body, const ColliderSlot* collider) {
    const auto found = Watched.find(&object);
    if (found == Watched.end()) return;
    Watch& watch = found->second;
    if (body && watch.Body == body) watch.Body = nullptr;
    if (collider) std::erase(watch.Colliders, collider);
    // The object is watched for as long as its body or one of its colliders still needs it.
    if (!watch.Body && watch.Colliders.empty()) {
        object.WatchPose(nullptr);
        Watched.erase(found);
    }
}

// Drops the remembered trigger and contact pairs in which the id stands on either side, so that
// nothing taken out goes on counting as touching.
void Impl::Forget(uint64_t id) {
    std::erase_if(TriggerPairs,
                  [id](const auto& entry) { return entry.first.first == id || entry.first.second == id; });
    std::erase_if(ContactPairs, [id](const auto& entry) { return entry.first.A == id || entry.first.B == id; });
}

// Brings Bullet up to date with what has changed in the scene. The order matters: colliders need
// their bodies, mass needs the placed parts, joints need the final centres of mass, and figures
// need the finished constraints.
void Impl::Sync() {
    // Each queue is emptied before it is walked, since the calls in the loop may append to the
    // same queue. What they add waits in the fresh one.
    for (const Ref<Rigidbody>& dirty : std::exchange(DirtyBodies, {})) {
        Rigidbody* body = dirty.Get();
        if (!body) continue;
        if (Live(body)) {
            // Marked even when no collider changed, because a body enters the Bullet world in
            // Rebuild and nowhere else here.
            if (BodySlot* slot = EnsureBody(*body)) slot->MassDirty = true;
        } else {
            DropBody(body);
        }
    }
    for (const Ref<Collider>& dirty : std::exchange(DirtyColliders, {})) {
        Collider* collider = dirty.Get();
        if (!collider) continue;
        if (Live(collider)) {
            Place(*collider);
        } else {
            DropCollider(collider);
        }
    }
    for (const Ref<WheelCollider>& dirty : std::exchange(DirtyWheels, {})) {
        WheelCollider* wheel = dirty.Get();
        if (!wheel) continue;
        // The wheel is first taken off the body it had, then attached anew, so a wheel moved to
        // another parent is never in two lists.
        if (auto found = Wheels.find(wheel); found != Wheels.end()) {
            if (found->second) std::erase(found->second->Wheels, wheel);
            Wheels.erase(found);
        }
        if (!Live(wheel)) continue;
        Rigidbody* body = BodyAbove(wheel->Owner());
        BodySlot* slot = body ? EnsureBody(*body) : nullptr;
        // A wheel without a body above it is still recorded, with null, which is why the slot is
        // tested before use.
        Wheels[wheel] = slot;
        if (slot) slot->Wheels.push_back(wheel);
    }
    for (const Ref<Object>& moved : std::exchange(Moved, {})) {
        Object* object = moved.Get();
        if (!object) continue;
        const auto found = Watched.find(object);
        if (found == Watched.end()) continue;
        Watch& watch = found->second;
        watch.Moved = false;
        // The body goes first: its parts are placed relative to it.
        if (watch.Body) Teleport(*watch.Body);
        for (ColliderSlot* part : watch.Colliders) MovePart(*part);
    }
    // A body is rebuilt once here, however many of its parts came, went or changed above. Rebuild
    // queues the joints it affects, so they have to come after it.
    for (BodySlot* body : BodyList) {
        if (body->MassDirty) Rebuild(*body);
    }
    for (const Ref<Joint>& dirty : std::exchange(DirtyJoints, {})) {
        if (Joint* joint = dirty.Get()) SyncJoint(*joint);
    }
    if (FiguresDirty) CountFigures();
    // A sector's children change one by one without its bounds being worked out; that is done once
    // here, together with the masks.
    for (auto& [key, sector] : Sectors) {
        if (!sector->Dirty) continue;
        sector->Dirty = false;
        sector->Compound->recalculateLocalAabb();
        RefreshMasks(*sector);
        World->updateSingleAabb(sector->Object.get());
    }
}

BodySlot* Impl::EnsureBody(Rigidbody& body) {
    // Safe to call repeatedly is not enough to rely on for mass: an existing slot comes back
    // unchanged, and its caller marks it dirty if needed.
    if (auto found = Bodies.find(&body); found != Bodies.end()) return found->second.get();
    if (!Live(&body)) return nullptr;
    auto made = std::make_unique<BodySlot>();
    BodySlot& slot = *made;
    slot.Of = &body;
    slot.Life = body.Life();
    slot.Id = NextId++;
    slot.Owner = &body.Owner();
    slot.Frame.Is = Holder::Kind::Body;
    slot.Frame.Body = &slot;
    slot.Frame.Id = slot.Id;
    slot.Frame.Compound = std::make_unique<btCompoundShape>();
    slot.Empty = std::make_unique<btEmptyShape>();
    // Mass and inertia of 1 are only there to construct the body; Rebuild sets the real ones
    // before it is added to the world.
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, slot.Frame.Compound.get(), btVector3(1, 1, 1));
    auto rigid = std::make_unique<btRigidBody>(info);
    rigid->setUserPointer(&slot.Frame);
    rigid->setDamping(0, 0);
    rigid->setSleepingThresholds(kSleepSpeed, kSleepSpin);
    rigid->setFlags(rigid->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    rigid->setCollisionFlags(rigid->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    slot.Rigid = rigid.get();
    slot.Frame.Object = std::move(rigid);
    body.slot = &slot;
    // Counts the ancestors, so BodyList can be kept with parents ahead of their children.
    for (const Object* at = slot.Owner->Parent(); at; at = at->Parent()) ++slot.Depth;
    Bodies[&body] = std::move(made);
    // Inserted behind the bodies of equal depth: with depths 0, 1, 1, 2 a new body of depth 1 goes
    // in at index 3, so bodies of one depth stay in the order they were made.
    BodyList.insert(std::ranges::upper_bound(BodyList, slot.Depth, {}, &BodySlot::Depth), &slot);
    WatchObject(*slot.Owner, &slot, nullptr);
    // Its colliders, wheels and joints join it.
    slot.Owner->Visit([this](Object& object) {
        for (Collider* collider : object.GetAll<Collider>()) DirtyColliders.emplace_back(collider);
        for (WheelCollider* wheel : object.GetAll<WheelCollider>()) DirtyWheels.emplace_back(wheel);
    });
    // The joints waiting for it, and its own. Those already made stay as they are.
    for (JointSlot* jointSlot : JointList) {
        if (!jointSlot->Constraint) DirtyJoints.emplace_back(jointSlot->Of);
    }
    for (Joint* joint : slot.Owner->GetAll<Joint>()) DirtyJoints.emplace_back(joint);
    return &slot;
}

// The pointer serves as a key, and the component behind it may already be gone; the component is
// touched only where Life says it is alive.
void Impl::DropBody(const Rigidbody* body) {
    const auto found = Bodies.find(body);
    if (found == Bodies.end()) return;
    BodySlot& slot = *found->second;
    for (JointSlot* jointSlot : JointList) {
        // The joint's slot outlives the body with both ends cleared, and it is queued so that Sync
        // can make its constraint again if a body returns.
        if (jointSlot->A == &slot || jointSlot->B == &slot) {
            if (jointSlot->Constraint) World->removeConstraint(jointSlot->Constraint.get());
            jointSlot->Constraint.reset();
            jointSlot->A = jointSlot->B = nullptr;
            DirtyJoints.emplace_back(jointSlot->Of);
            FiguresDirty = true;
        }
    }
    // Its colliders become static, or parts of a body further up.
    for (ColliderSlot* part : std::vector(slot.Parts)) {
        Unplace(*part);
        if (part->Life.Alive()) DirtyColliders.emplace_back(part->Of);
    }
    for (ColliderSlot* part : std::vector(slot.Triggers)) {
        Unplace(*part);
        if (part->Life.Alive()) DirtyColliders.emplace_back(part->Of);
    }
    for (WheelCollider* wheel : slot.Wheels) {
        // The entry goes before the slot does, since Sync would otherwise follow it to a body that
        // no longer exists.
        Wheels.erase(wheel);
        DirtyWheels.emplace_back(wheel);
    }
    if (slot.InWorld) World->removeRigidBody(slot.Rigid);
    if (slot.Life.Alive()) {
        slot.Of->slot = nullptr;
        slot.Of->velocity = kZero;
        slot.Of->angularVelocity = kZero;
    }
    Unwatch(*slot.Owner, &slot, nullptr);
    Forget(slot.Id);
    std::erase(BodyList, &slot);
    // Destroys the slot and with it the rigid body, so it has to be the last step; slot is a
    // reference into it.
    Bodies.erase(found);
}

void Impl::Place(Collider& collider) {
    // The slot and its id stay the same each time the collider is placed again; only its holder
    // and shape change.
    auto& held = Colliders[&collider];
    if (!held) {
        held = std::make_unique<ColliderSlot>();
        held->Of = &collider;
        held->Life = collider.Life();
        held->Id = NextId++;
        held->Owner = &collider.Owner();
        held->World = this;
        WatchObject(*held->Owner, nullptr, held.get());
    }
    ColliderSlot& slot = *held;
    // Comes before the new shape is built, so that the collider is never in two holders and a
    // sector or an object of its own has let go of the old shape.
    Unplace(slot);
    const ColliderShape shape = collider.Shape();
    slot.Shape = Build(shape, slot.Owner->LossyScale());
    slot.Trigger = collider.IsTrigger();
    // Without a shape the slot stays known but has no holder, and both MovePart and Unplace then
    // pass it by.
    if (!slot.Shape) return;
    slot.Shape->Shape->setUserPointer(&slot);

    Rigidbody* body = BodyAbove(*slot.Owner);
    BodySlot* bodySlot = body ? EnsureBody(*body) : nullptr;
    const bool mesh = shape.Is == ColliderShape::Kind::Mesh;
    // Nothing has been attached yet, so the mesh simply stays out of the world until it is placed
    // again.
    if (bodySlot && mesh) {
        LogWarning("the mesh collider of '{}' is under a body, which only boxes, spheres and capsules can be part of",
                   slot.Owner->Path());
        return;
    }
    slot.Body = bodySlot;
    // A solid part is only listed here. Rebuild gives it its place in the compound, so Child and
    // Local are not valid before that.
    if (bodySlot && !slot.Trigger) {
        slot.In = &bodySlot->Frame;
        bodySlot->Parts.push_back(&slot);
        bodySlot->MassDirty = true;
        return;
    }
    if (!slot.Trigger && !mesh) {
        // Static boxes, spheres and capsules share a sleeping compound per sector.
        const int64_t key = SectorKey(slot.Owner->Position());
        auto& sector = Sectors[key];
        if (!sector) {
            sector = std::make_unique<Holder>();
            sector->Is = Holder::Kind::Sector;
            sector->Id = NextId++;
            sector->Sector = key;
            sector->Compound = std::make_unique<btCompoundShape>();
            sector->Object = std::make_unique<btCollisionObject>();
            sector->Object->setCollisionShape(sector->Compound.get());
            sector->Object->setUserPointer(sector.get());
            sector->Object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                              btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
            // Added while still empty. Its masks and bounds come at the end of Sync, which the
            // Dirty mark below asks for.
            World->addCollisionObject(sector->Object.get());
            sector->Object->setActivationState(ISLAND_SLEEPING);
        }
        slot.In = sector.get();
        // The sector's object stays at the origin without rotation, so a child's local pose is its
        // world pose.
        slot.Local = PoseOf(*slot.Owner) * btTransform(btQuaternion::getIdentity(), To(slot.Shape->Offset));
        // A child's index in the compound is also its index in the holder's Parts. Unplace relies
        // on the two staying aligned.
        slot.Child = sector->Compound->getNumChildShapes();
        sector->Compound->addChildShape(slot.Local, slot.Shape->Shape.get());
        sector->Parts.push_back(&slot);
        sector->Dirty = true;
        sector->Touched = Step + 1;
        return;
    }
    // A trigger, or a mesh: a Bullet object of its own.
    auto holder = std::make_unique<Holder>();
    holder->Is = Holder::Kind::Single;
    holder->Id = slot.Id;
    holder->Trigger = slot.Trigger;
    // Lets the broadphase filter see whose trigger this is and leave out the body's own parts.
    holder->Body = bodySlot;
    holder->Parts.push_back(&slot);
    holder->Object = std::make_unique<btCollisionObject>();
    holder->Object->setCollisionShape(slot.Shape->Shape.get());
    holder->Object->setUserPointer(holder.get());
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // Under a body the trigger is moved along with it, so it is kinematic; otherwise it is static.
    // Neither is pushed by forces.
    flags |= bodySlot ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (slot.Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    holder->Object->setCollisionFlags(flags);
    holder->Object->setWorldTransform(PoseOf(*slot.Owner) *
                                      btTransform(btQuaternion::getIdentity(), To(slot.Shape->Offset)));
    holder->Touched = Step + 1;
    slot.In = holder.get();
    slot.Child = -1;
    // The masks have to be there before the object is added, since the pair filter reads them.
    RefreshMasks(*holder);
    World->addCollisionObject(holder->Object.get());
    holder->Object->setActivationState(ISLAND_SLEEPING);
    if (bodySlot) bodySlot->Triggers.push_back(&slot);
    // Moving the pointer does not move the holder, so slot.In and the user pointer set above stay
    // valid.
    Singles[&slot] = std::move(holder);
}

void Impl::Unplace(ColliderSlot& slot) {
    Holder* holder = slot.In;
    if (!holder) return;
    // Tells the wheels that a hit they kept may point to a part that has gone.
    ++Removals;
    Forget(slot.Id);
    switch (holder->Is) {
        case Holder::Kind::Body:
            std::erase(slot.Body->Parts, &slot);
            slot.Body->MassDirty = true;
            break;
        case Holder::Kind::Sector: {
            const int last = holder->Compound->getNumChildShapes() - 1;
            // Bullet fills the gap with the last child, and Parts is made to follow: taking child
            // 1 out of A, B, C, D leaves A, D, C, and D now has index 1.
            holder->Compound->removeChildShapeByIndex(slot.Child);
            if (slot.Child != last) {
                holder->Parts[static_cast<size_t>(slot.Child)] = holder->Parts.back();
                holder->Parts[static_cast<size_t>(slot.Child)]->Child = slot.Child;
            }
            holder->Parts.pop_back();
            holder->Dirty = true;
            holder->Touched = Step + 1;
            break;
        }
        case Holder::Kind::Single:
            if (slot.Body) std::erase(slot.Body->Triggers, &slot);
            World->removeCollisionObject(holder->Object.get());
            // Frees the holder, so nothing below may use it any more; only the slot is reset.
            Singles.erase(&slot);
            break;
    }
    slot.In = nullptr;
    slot.Child = -1;
    slot.Body = nullptr;
}

void Impl::DropCollider(const Collider* collider) {
    const auto found = Colliders.find(collider);
    if (found == Colliders.end()) return;
    ColliderSlot& slot = *found->second;
    Unplace(slot);
    Unwatch(*slot.Owner, nullptr, &slot);
    // Frees the slot, after Unplace and Unwatch have used it to find what has to be undone.
    Colliders.erase(found);
}

void Impl::RefreshMasks(Holder& holder) {
    holder.Layers = 0;
    holder.Meets = 0;
    for (const ColliderSlot* part : holder.Parts) {
        holder.Layers |= MaskOf(part->Owner->Layer);
        holder.Meets |= Meets[static_cast<size_t>(part->Owner->Layer)];
    }
}

// Works out mass, centre of mass, inertia and shape afresh from the body's parts, and puts the
// body into the world or back into it. A body already there keeps its simulated pose and its
// velocities.
void Impl::Rebuild(BodySlot& body) {
    body.MassDirty = false;
    Rigidbody& of = *body.Of;
    btRigidBody& rigid = *body.Rigid;
    const Object& owner = *body.Owner;
    // The object's pose as simulated, which the drawn one may trail.
    const btTransform objectPose =
        body.InWorld ? rigid.getWorldTransform() * btTransform(btQuaternion::getIdentity(), To(-body.Com))
                     : PoseOf(owner);
    // Bullet sorts a body as static or dynamic when it is added, so a change between kinematic and
    // dynamic only takes hold after taking it out and adding it again.
    if (body.InWorld) World->removeRigidBody(&rigid);

    // Where each part sits in the object's frame, and how much of the body it is.
    struct Piece {
        ColliderSlot* Part;
        Vec3 Position;
        Quat Rotation;
    };
    std::vector<Piece> pieces;
    float volume = 0;
    Vec3 centroid = kZero;
    const Quat inverse = Inverse(owner.Rotation());
    for (ColliderSlot* part : body.Parts) {
        const Object& at = *part->Owner;
        const Quat rotation = inverse * at.Rotation();
        const Vec3 position = inverse * (at.Position() - owner.Position()) + rotation * part->Shape->Offset;
        pieces.push_back({part, position, rotation});
        volume += part->Shape->Volume;
        centroid += position * part->Shape->Volume;
    }
    // A centre given by hand wins; otherwise the parts count by volume. Volumes of 1 at x = 0 and
    // 3 at x = 4 give x = 3. Without any volume the object's origin is used.
    body.Com = of.centerOfMass.value_or(volume > 0 ? centroid / volume : kZero);

    btCompoundShape& compound = *body.Frame.Compound;
    while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    body.Frame.Parts.clear();
    Vec3 inertia = kZero;
    body.Thinnest = kInfinity;
    for (const Piece& piece : pieces) {
        ColliderSlot& part = *piece.Part;
        part.Local = bullet::Pose(piece.Position - body.Com, piece.Rotation);
        part.Child = compound.getNumChildShapes();
        compound.addChildShape(part.Local, part.Shape->Shape.get());
        body.Frame.Parts.push_back(&part);
        // Mass is shared out by volume: 8 kg over volumes of 1 and 3 makes 2 kg and 6 kg.
        const float share = volume > 0 ? of.mass * part.Shape->Volume / volume : 0;
        btVector3 own;
        part.Shape->Shape->calculateLocalInertia(share, own);
        const Mat3 turn = glm::mat3_cast(piece.Rotation);
        Mat3 diagonal(0);
        for (int axis = 0; axis < 3; ++axis) diagonal[axis][axis] = own[axis];
        // Turns the part's inertia into the body's axes. Bullet takes only a diagonal, so the
        // other terms are dropped.
        const Mat3 rotated = turn * diagonal * glm::transpose(turn);
        const Vec3 d = piece.Position - body.Com;
        // Moves the inertia from the part's centre to the body's: 2 kg at an offset of (3, 0, 0)
        // adds nothing about x and 18 about y and z.
        for (int axis = 0; axis < 3; ++axis)
            inertia[axis] += rotated[axis][axis] + share * (Dot(d, d) - d[axis] * d[axis]);
        btVector3 low, high;
        part.Shape->Shape->getAabb(btTransform::getIdentity(), low, high);
        const Vec3 size = From(high - low);
        body.Thinnest = std::min({body.Thinnest, size.x, size.y, size.z});
    }
    // A body without colliders still needs a child in its compound, some inertia to turn with, and
    // a finite Thinnest in place of infinity.
    if (pieces.empty()) {
        compound.addChildShape(btTransform::getIdentity(), body.Empty.get());
        inertia = Vec3(0.1f * of.mass);
        body.Thinnest = 1;
    }
    if (of.inertia) inertia = *of.inertia;
    for (int axis = 0; axis < 3; ++axis) {
        // An inertia of zero means to Bullet that the axis cannot be turned. This comes after the
        // inertia set by hand, so a lock always wins.
        if (of.locks & (1 << axis)) inertia[axis] = 0;
    }
    RefreshMasks(body.Frame);
    body.Frame.Dynamic = !of.kinematic;

    int flags = rigid.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (of.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rigid.setCollisionFlags(flags);
    rigid.setMassProps(of.kinematic ? 0 : of.mass, To(inertia));
    rigid.setCollisionShape(&compound);
    const btTransform pose = objectPose * btTransform(btQuaternion::getIdentity(), To(body.Com));
    rigid.setWorldTransform(pose);
    // Kept equal to the real pose, so Bullet does not interpolate from the place where the body
    // was before.
    rigid.setInterpolationWorldTransform(pose);
    rigid.updateInertiaTensor();
    if (of.useGravity) {
        rigid.setFlags(rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    } else {
        rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    }
    World->addRigidBody(&rigid);
    // Comes after the mass is set, which Bullet multiplies in, and after the body is added, when
    // the world may put its own gravity on it.
    rigid.setGravity(of.useGravity ? To(Gravity) : btVector3(0, 0, 0));
    // The component's velocities count only on the first entry. Later the rigid body holds the
    // current ones, which a change of mass must not undo.
    if (!body.InWorld) {
        rigid.setLinearVelocity(To(of.velocity));
        rigid.setAngularVelocity(To(Unlocked(of.angularVelocity, pose.getRotation(), of.locks)));
        body.Previous = body.Current = objectPose;
    }
    body.InWorld = true;
    rigid.setActivationState(of.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    // setActivationState cannot lead out of DISABLE_DEACTIVATION, the state a kinematic body has,
    // so one that turns dynamic has to be forced awake.
    if (!of.kinematic) rigid.forceActivationState(ACTIVE_TAG);
    rigid.setDeactivationTime(0);
    body.Frame.Touched = Step + 1;
    for (ColliderSlot* trigger : body.Triggers) MovePart(*trigger);
    // Its joints hold it by its centre of mass, which may have moved: they are made again, at the rest they had.
    for (JointSlot* jointSlot : JointList) {
        if (jointSlot->A == &body || jointSlot->B == &body) DirtyJoints.emplace_back(jointSlot->Of);
    }
}

// Puts the body where its object now stands. The velocities are left as they are, so a moving body
// goes on moving from the new place.
void Impl::Teleport(BodySlot& body) {
    body.Placed = false;
    // Before the first Rebuild there is nothing to move: that call takes its pose from the object
    // itself.
    if (!body.InWorld) return;
    const btTransform objectPose = PoseOf(*body.Owner);
    const btTransform pose = objectPose * btTransform(btQuaternion::getIdentity(), To(body.Com));
    body.Rigid->setWorldTransform(pose);
    body.Rigid->setInterpolationWorldTransform(pose);
    body.Rigid->activate(true);
    // Both ends of the drawn motion are set to the new pose, so the object is not seen sliding
    // across the gap.
    body.Previous = body.Current = objectPose;
    body.Frame.Touched = Step + 1;
    World->updateSingleAabb(body.Rigid);
    for (ColliderSlot* trigger : body.Triggers) MovePart(*trigger);
}

void Impl::MovePart(ColliderSlot& slot) {
    Holder* holder = slot.In;
    if (!holder) return;
    const btTransform offset(btQuaternion::getIdentity(), To(slot.Shape->Offset));
    switch (holder->Is) {
        case Holder::Kind::Body: {
            // A part moved within its body, as an animated one does: it keeps the body's mass as it was.
            BodySlot& body = *slot.Body;
            // Without a place in the compound there is no child to update, so the whole body is
            // rebuilt instead.
            if (body.MassDirty || !body.InWorld || slot.Child < 0) {
                body.MassDirty = true;
                break;
            }
            const Object& owner = *body.Owner;
            const Quat inverse = Inverse(owner.Rotation());
            const Quat rotation = inverse * slot.Owner->Rotation();
            // Relative to the centre of mass, where the compound has its origin, and in line with
            // what Rebuild computes.
            const Vec3 position =
                inverse * (slot.Owner->Position() - owner.Position()) + rotation * slot.Shape->Offset - body.Com;
            slot.Local = bullet::Pose(position, rotation);
            holder->Compound->updateChildTransform(slot.Child, slot.Local, true);
            World->updateSingleAabb(body.Rigid);
            break;
        }
        case Holder::Kind::Sector:
            // In another sector the part belongs in a different compound, so the collider is
            // queued to be placed again.
            if (SectorKey(slot.Owner->Position()) != holder->Sector) {
                DirtyColliders.emplace_back(slot.Of);
                return;
            }
            slot.Local = PoseOf(*slot.Owner) * offset;
            // The compound's bounds are not worked out here; the Dirty mark leaves that to Sync,
            // once for all the parts that moved.
            holder->Compound->updateChildTransform(slot.Child, slot.Local, false);
            holder->Dirty = true;
            holder->Touched = Step + 1;
            break;
        case Holder::Kind::Single:
            holder->Object->setWorldTransform(PoseOf(*slot.Owner) * offset);
            holder->Touched = Step + 1;
            World->updateSingleAabb(holder->Object.get());
            break;
    }
}

JointSlot& Impl::SlotOf(Joint& joint) {
    auto& held = Joints[&joint];
    if (!held) {
        held = std::make_unique<JointSlot>();
        held->Of = &joint;
        held->Life = joint.Life();
        JointList.push_back(held.get());
    }
    return *held;
}

void Impl::KeepMadePose(Joint& joint) {
    JointSlot& slot = SlotOf(joint);
    // The pose kept is that of the joint's object as seen from the connected body, or from the
    // world when there is none. It is taken once for each partner, so making the constraint again
    // later does not adopt a bent joint as its rest.
    const Rigidbody* other = joint.ConnectedBody.Get();
    // Taken against another body, or the world, it was taken before the joint was given the body it holds.
    if (slot.Made && slot.MadeWith == other) return;
    slot.Made = other ? PoseOf(other->Owner()).inverse() * PoseOf(joint.Owner()) : PoseOf(joint.Owner());
    slot.MadeWith = other;
}

void Impl::SyncJoint(Joint& joint) {
    JointSlot& slot = SlotOf(joint);
    // The old constraint always goes first. Each early return below therefore leaves the joint
    // without one, and EnsureBody queues such joints again when a body is made.
    if (slot.Constraint) World->removeConstraint(slot.Constraint.get());
    slot.Constraint.reset();
    slot.A = slot.B = nullptr;
    FiguresDirty = true;
    if (!Live(&joint)) return;
    Rigidbody* own = joint.Owner().Get<Rigidbody>();
    Rigidbody* other = joint.ConnectedBody.Get();
    const auto ownFound = Bodies.find(own);
    // The joint holds bodies that Rebuild has already put into the world, since their centres of
    // mass go into the frames below.
    if (ownFound == Bodies.end() || !ownFound->second->InWorld) return;
    BodySlot* b = ownFound->second.get();
    BodySlot* a = nullptr;
    if (other) {
        const auto found = Bodies.find(other);
        if (found == Bodies.end() || !found->second->InWorld) return;
        a = found->second.get();
    }
    auto* hinge = dynamic_cast<HingeJoint*>(&joint);
    auto* cone = dynamic_cast<ConeTwistJoint*>(&joint);
    if (!hinge && !cone) return;
    KeepMadePose(joint);
    const Object& at = joint.Owner();
    const btTransform pose = PoseOf(at);
    // The joint's frame in its object: its axis first, then the object's up made square to it.
    const Vec3 axis = Normalized(joint.Axis);
    Vec3 second = ProjectOnPlane(kUp, axis);
    // An axis along up leaves nothing of up after the projection, which could not be normalized;
    // forward then takes its place.
    if (SqrLength(second) < 1e-6f) second = ProjectOnPlane(kForward, axis);
    second = Normalized(second);
    const Vec3 third = Cross(axis, second);
    const auto frameWith = [&](const Vec3& x, const Vec3& y, const Vec3& z) {
        // The matrix is filled row by row, so the three directions end up as its columns. The
        // anchor passes through the scaled object into the world and back through the pose, which
        // has no scale.
        btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
        return btTransform(basis, pose.inverse() * To(at.TransformPoint(joint.Anchor)));
    };
    // Bullet's hinge turns about the frame's z.
    const btTransform inB = hinge ? frameWith(second, third, axis) : frameWith(axis, second, third);
    // The same frame in the other body's object: turned as the two stood when they were made, at the socket where the
    // anchor stood as they entered the world.
    const uint64_t idA = a ? a->Id : 0;
    // The socket is taken anew only when one of the two bodies is a different one. A mere rebuild
    // keeps it, so the stretch of a loaded joint is not made permanent.
    if (!slot.Entered || slot.Entered->A != idA || slot.Entered->B != b->Id) {
        const btTransform objectA = a ? PoseOf(*a->Owner) : btTransform::getIdentity();
        slot.Entered = JointSlot::Socket{idA, b->Id, objectA.inverse() * (pose * inB.getOrigin())};
    }
    const btTransform inA((*slot.Made * inB).getBasis(), slot.Entered->InA);
    // In each body's own frame, which Bullet keeps at its centre of mass.
    const auto inBody = [](const BodySlot* body, const btTransform& inObject) {
        return body ? btTransform(btQuaternion::getIdentity(), To(-body->Com)) * inObject : inObject;
    };
    const btTransform frameA = inBody(a, inA);
    const btTransform frameB = inBody(b, inB);
    // Without a connected body, the joint is held by Bullet's fixed body, and frame A is then in
    // world coordinates.
    btRigidBody& rigidA = a ? *a->Rigid : btTypedConstraint::getFixedBody();
    if (hinge) {
        // Bullet's hinge counts the other way round.
        auto made = std::make_unique<btHingeConstraint>(rigidA, *b->Rigid, frameA, frameB);
        // Reversing the direction swaps the limits as well as their signs: -10 to 45 degrees
        // becomes -45 to 10.
        if (hinge->UseLimits) made->setLimit(-hinge->MaxAngle * kDegToRad, -hinge->MinAngle * kDegToRad);
        slot.Constraint = std::move(made);
    } else {
        auto made = std::make_unique<btConeTwistConstraint>(rigidA, *b->Rigid, frameA, frameB);
        made->setLimit(cone->SwingLimit1 * kDegToRad, cone->SwingLimit2 * kDegToRad, cone->TwistLimit * kDegToRad);
        slot.Constraint = std::move(made);
    }
    // The flag stops the two linked bodies from colliding with each other.
    World->addConstraint(slot.Constraint.get(), true);
    // Set only once the constraint stands. DropBody and Rebuild find a body's joints by these
    // ends.
    slot.A = a;
    slot.B = b;
}

void Impl::DropJoint(const Joint* joint) {
    const auto found = Joints.find(joint);
    if (found == Joints.end()) return;
    // The constraint leaves the world, and the slot leaves JointList, before the slot that owns
    // the one and is pointed to by the other is freed.
    if (found->second->Constraint) World->removeConstraint(found->second->Constraint.get());
    std::erase(JointList, found->second.get());
    Joints.erase(found);
    FiguresDirty = true;
}

// Groups the bodies that hang together by joints. Joints 1-2, 2-3 and 4-5 make two figures, 1 to 3
// and 4 to 5. The collision filters use the number to keep a figure from colliding with itself.
void Impl::CountFigures() {
    FiguresDirty = false;
    // Each body points at another of its figure, up to the one that stands for it.
    std::unordered_map<BodySlot*, BodySlot*> up;
    // Follows the links to the body that points at itself, shortening the path on the way so that
    // long chains stay quick.
    const auto top = [&](BodySlot* body) {
        while (up[body] != body) body = up[body] = up[up[body]];
        return body;
    };
    for (const JointSlot* joint : JointList) {
        // A joint to the world has no body A and links nothing; otherwise two doors hung on the
        // world would count as one figure.
        if (!joint->Constraint || !joint->A || !joint->B) continue;
        // Leaves a body that an earlier joint has already linked as it is.
        up.try_emplace(joint->A, joint->A);
        up.try_emplace(joint->B, joint->B);
        BodySlot* first = top(joint->A);
        BodySlot* second = top(joint->B);
        if (first != second) up[second] = first;
    }
    // A figure's number is the id of the body at its top. Zero marks a body no joint links to
    // another, and the filters test for it so that loose bodies are not taken for one figure.
    for (BodySlot* body : BodyList) body->Figure = up.contains(body) ? top(body)->Id : 0;
}

}  // namespace engine::detail
