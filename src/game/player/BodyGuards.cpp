/*
 * Keeps bodies out of solid geometry, caps ragdoll speed and bends an arm towards a target. One
 * component casts a ray along the path an airborne body has just covered and pulls it back from
 * what it passed; another limits the vertical speed of the rigid bodies under it; a third puts the
 * player back on the street when he enters its trigger; the last solves a two-bone arm after the
 * frame. They share no state with one another. The sweep and the arm rely on measurements taken in
 * OnStart, and the sweep also on the position, time and speed left by its previous step.
 */
#include "game/player/BodyGuards.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Geometry.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/player/AnimationController.h"

namespace game {

REGISTER_TYPE(DontGoThroughThings);
REGISTER_TYPE(RagdollPlayerChecker);
REGISTER_TYPE(DontGoTrowBuilding);
REGISTER_TYPE(RealFixedJoint);

// Backs off from the hit against the movement, then takes off the offset, since the ray runs at
// the raised point while the body is placed by its origin. A hit at (0, 1, 10) on a move along +z,
// with extent 0.4 and offset (0, 1, 0), gives (0, 0, 9.6).
engine::Vec3 StopShortOfHit(const engine::Vec3& hitPoint, const engine::Vec3& movement, float partialExtent,
                            const engine::Vec3& offset) {
    return hitPoint - engine::Normalized(movement) * partialExtent - offset;
}

void DontGoThroughThings::Describe(engine::Fields<DontGoThroughThings>& fields) {
    fields.Add("sendTriggerMessage", &DontGoThroughThings::sendTriggerMessage);
    fields.Add("layerMask", &DontGoThroughThings::layerMask);
    fields.Add("skinWidth", &DontGoThroughThings::skinWidth);
}

void DontGoThroughThings::OnStart() {
    myRigidbody = Get<engine::Rigidbody>();
    myCollider = Get<engine::Collider>();
    controller = Get<AnimationController>();
    offset = {0, 1, 0};
    // The tracked point is the body's origin raised by one metre, so every later comparison must
    // add the same offset.
    previousPosition = (myRigidbody ? myRigidbody->BodyPosition() : Position()) + offset;
    if (myCollider) {
        const engine::Vec3 half = myCollider->WorldBounds().Size() / 2.0f;
        minimumExtent = std::min({half.x, half.y, half.z});
    }
    // The skin lets the body end up slightly closer than its thinnest half-extent: 0.5 with a skin
    // of 0.1 stops it 0.45 short of the hit.
    partialExtent = minimumExtent * (1 - skinWidth);
    previousTime = World().Time().Now();
}

// Restarts the sweep from where the object stands now, so that the next step does not measure a
// path from the old place.
void DontGoThroughThings::SetPrevPostion() {
    previousPosition = Position() + offset;
}

// The point is stored as given: unlike the overload above, this one adds no offset.
void DontGoThroughThings::SetPrevPostion(const engine::Vec3& newPosition) {
    previousPosition = newPosition;
}

void DontGoThroughThings::OnStep() {
    if (!myRigidbody) return;
    const double now = World().Time().Now();
    const engine::Vec3 movement = myRigidbody->BodyPosition() + offset - previousPosition;
    const float distance = engine::Length(movement);
    // On the ground the sweep is skipped; a body without a controller counts as airborne at all
    // times.
    const bool airborne = !controller || !controller->AnimOnGround();
    const float speed = engine::Length(myRigidbody->Velocity());
    // A move far longer than the speed explains was a placement, not a flight, and sweeping it
    // would drag him back to a wall between the two places. At 20 m/s over 0.02 s he covers 0.4 m,
    // so anything beyond 0.8 m plus the margin counts as placed. The faster of the two speeds is
    // used, so a sudden stop within the step does not look like a placement.
    const bool placed =
        distance > 2 * std::max(speed, previousSpeed) * static_cast<float>(now - previousTime) + kPlacedMargin;
    // The test for a distance above zero also guards the division that makes the ray's direction.
    if (airborne && !placed && now - previousTime < minDeltaTime && distance > 0) {
        const auto hit = engine::App().State<engine::Physics>().Raycast(
            {previousPosition, movement / distance}, distance,
            {.Mask = layerMask, .Triggers = engine::QueryTriggers::Ignore});
        // Triggers are left to the physics, which reports a body that passed through one in the same step.
        if (hit && hit->Collider && hit->Collider != myCollider.Get() && !hit->Collider->Owner().IsChildOf(Owner())) {
            myRigidbody->MovePosition(StopShortOfHit(hit->Point, movement, partialExtent, offset));
            myRigidbody->SetVelocity(engine::ClampLength(myRigidbody->Velocity(), kMaxSpeedAfterStop));
        }
    }
    // Recorded on steps without a sweep too; otherwise the first airborne step would sweep the
    // whole way walked since the last one.
    previousTime = now;
    previousPosition = myRigidbody->BodyPosition() + offset;
    previousSpeed = engine::Length(myRigidbody->Velocity());
}

// The cap's sign picks the direction it limits, and zero switches it off. With -20, (3, -35, 0)
// becomes (3, -20, 0), while a rise at 35 is left alone; the level part is kept in both cases.
engine::Vec3 CappedRagdollVelocity(const engine::Vec3& velocity, float maxVelocityY) {
    if (maxVelocityY == 0) return velocity;
    const bool fast = engine::SqrLength(velocity) >= maxVelocityY * maxVelocityY;
    const bool sameWay = (velocity.y > 0) == (maxVelocityY > 0);
    if (fast && sameWay && std::abs(velocity.y) > std::abs(maxVelocityY)) return {velocity.x, maxVelocityY, velocity.z};
    return velocity;
}

void RagdollPlayerChecker::Describe(engine::Fields<RagdollPlayerChecker>& fields) {
    fields.Add("maxVelocityY", &RagdollPlayerChecker::maxVelocityY);
}

void RagdollPlayerChecker::OnCreate() {
    // Gathered once, so a rigid body added under the object later is not capped.
    for (engine::Rigidbody* body : Owner().FindAllInChildren<engine::Rigidbody>(true)) bodies.emplace_back(body);
}

void RagdollPlayerChecker::OnFrame() {
    if (maxVelocityY == 0) return;
    for (const auto& body : bodies) {
        if (body) body->SetVelocity(CappedRagdollVelocity(body->Velocity(), maxVelocityY));
    }
}

}  // namespace game

namespace game {

void DontGoTrowBuilding::Describe(engine::Fields<DontGoTrowBuilding>& /*fields*/) {}

void DontGoTrowBuilding::OnTriggerEnter(engine::Collider& other) {
    engine::Object& hero = other.Owner();
    if (hero.Tag != "Player") return;
    // When no way out is found he stays where he is.
    if (const auto out = WayOut(other.Position())) hero.SetPosition(*out);
}

bool DontGoTrowBuilding::InABuilding(const engine::Vec3& ground) {
    const int insides = engine::LayerNamed("BuildingInside");
    // Without a layer of that name no place counts as inside.
    if (insides < 0) return false;
    // Where his chest would be, as the insides meet his body.
    return !engine::App()
                .State<engine::Physics>()
                .OverlapSphere(ground + engine::kUp * kChestAbove, 0.3f,
                               {.Mask = engine::MaskOf(insides), .Triggers = engine::QueryTriggers::Hit})
                .empty();
}

// Works in the box's own axes, measured from its centre, so a turned building is handled like a
// straight one. Gives nothing without a box collider or when the ray down finds no surface.
std::optional<engine::RaycastHit> DontGoTrowBuilding::BeyondNearestSide(const engine::Vec3& from) const {
    const auto* box = Get<engine::BoxCollider>();
    if (!box) return std::nullopt;
    const engine::Vec3 local = Owner().InverseTransformPoint(from) - box->Center();
    const engine::Vec3 half = box->Size() / 2.0f;
    // Out through the side of least way to go, level with where he is.
    engine::Vec3 out = local;
    // Compares the way left to the x and z sides. With halves of 5 and 10 and a local point at x
    // 4, z -2, that is 1 against 8, so he leaves through the +x side and keeps his z.
    if (half.x - std::abs(local.x) < half.z - std::abs(local.z)) {
        out.x = (local.x < 0 ? -1.0f : 1.0f) * (half.x + kSideClearance);
    } else {
        out.z = (local.z < 0 ? -1.0f : 1.0f) * (half.z + kSideClearance);
    }
    const engine::Vec3 beyond = Owner().TransformPoint(out + box->Center());
    return engine::App().State<engine::Physics>().Raycast({beyond + engine::kUp * kRayLift, engine::kDown},
                                                          engine::kInfinity,
                                                          {.Triggers = engine::QueryTriggers::Ignore});
}

// Tries a bounded random walk for open ground first, then the nearest side of this building, then
// the last surface the walk met, whatever it was.
std::optional<engine::Vec3> DontGoTrowBuilding::WayOut(const engine::Vec3& from) const {
    auto& physics = engine::App().State<engine::Physics>();
    auto& random = engine::App().Random();
    engine::Vec3 candidate = from;
    std::optional<engine::RaycastHit> last;
    for (int attempt = 0; attempt < kMaxTries; ++attempt) {
        // Each try starts from the last, so the search wanders off until it is out in the open; but not across the
        // city: far from where he came in it starts again there.
        if (engine::Distance(engine::Flat(candidate), engine::Flat(from)) > kMaxWander) candidate = from;
        const auto step = static_cast<float>(random.Range(kMinStep, kMaxStep + 1));
        const float angle = random.Range(0.0f, 2 * engine::kPi);
        candidate += engine::Vec3{std::cos(angle), 0, std::sin(angle)} * step;
        const auto hit = physics.Raycast({candidate + engine::kUp * kRayLift, engine::kDown}, engine::kInfinity,
                                         {.Triggers = engine::QueryTriggers::Ignore});
        // Past the edge of the city: that way leads nowhere.
        if (!hit) continue;
        // Kept even when the spot is rejected below, as the last resort if the box offers no side.
        last = hit;
        const bool ground = hit->Collider && hit->Collider->Owner().Layer == kGroundLayer;
        // Both tests are needed: the layer rules out other surfaces such as roofs, and the overlap
        // rules out ground that lies within a building.
        if (ground && !InABuilding(hit->Point)) return hit->Point + engine::kUp * kSetAbove;
    }
    // A roof, a courtyard walled in, another building's inside: none of that is the street.
    if (const auto side = BeyondNearestSide(from)) return side->Point + engine::kUp * kSetAbove;
    if (last) return last->Point + engine::kUp * kSetAbove;
    return std::nullopt;
}

}  // namespace game

namespace game {
namespace {

/// `rotation` turned as a pivot at `from` that looked at `was` comes to look at `now`.
engine::Quat Reaimed(const engine::Quat& rotation, const engine::Vec3& from, const engine::Vec3& was,
                     const engine::Vec3& now) {
    // The turn between the two looks is applied in world space on top of the rotation, so the
    // bone's own axes need not point along the bone.
    const engine::Quat before = engine::LookRotation(was - from);
    const engine::Quat after = engine::LookRotation(now - from);
    return after * engine::Inverse(before) * rotation;
}

/// The arm's reach is kept this far short of straight, so that the elbow always bends a little.
constexpr float kReachMargin = 0.1f;

}  // namespace

// The law of cosines gives the angle at the shoulder, in degrees, between the upper arm and the
// line to the target. A distance of 0.5 with lengths 0.4 and 0.3 gives a cosine of 0.8, about 37
// degrees. Lengths that cannot close a triangle give NaN.
float ElbowBend(float distance, float upperArmLength, float forearmLength) {
    const float cosine =
        ((distance * distance + upperArmLength * upperArmLength - forearmLength * forearmLength) / (2 * distance)) /
        upperArmLength;
    return std::acos(cosine) * engine::kRadToDeg;
}

void RealFixedJoint::Describe(engine::Fields<RealFixedJoint>& fields) {
    fields.Add("Forearm", &RealFixedJoint::Forearm);
    fields.Add("Hand", &RealFixedJoint::Hand);
    fields.Add("Target", &RealFixedJoint::Target);
    fields.Add("RooTransform", &RealFixedJoint::RooTransform);
    fields.Add("OfsetRotation", &RealFixedJoint::OfsetRotation);
    fields.Add("ForearmOfsetRotation", &RealFixedJoint::ForearmOfsetRotation);
    fields.Add("HandOfsetRotation", &RealFixedJoint::HandOfsetRotation);
    fields.Add("Transition", &RealFixedJoint::Transition);
    fields.Add("elbowAngle", &RealFixedJoint::elbowAngle);
}

void RealFixedJoint::OnStart() {
    if (!Forearm || !Hand) return;
    // Bone lengths are measured once, so a later change of scale does not reach the solver.
    upperArmLength = engine::Distance(Position(), Forearm->Position());
    forearmLength = engine::Distance(Forearm->Position(), Hand->Position());
    armLength = upperArmLength + forearmLength;
}

void RealFixedJoint::OnAfterFrame() {
    // A target switched off is nothing to reach for: the arm keeps its animated pose.
    if (!Forearm || !Hand || !Target || !Target->ActiveInHierarchy() || upperArmLength <= 0) return;
    engine::Object& upperArm = Owner();
    // The incoming world rotations are kept as the starting point of the blend below.
    const engine::Quat keptUpper = upperArm.Rotation();
    const engine::Quat keptForearm = Forearm->Rotation();
    const engine::Quat keptRoot = RooTransform ? RooTransform->Rotation() : engine::kIdentity;
    // Comes before the shoulder is read, because turning a parent moves what hangs from it.
    if (RooTransform) RooTransform->SetRotation(engine::Euler(OfsetRotation));

    // The upper arm first points along the shoulder-to-target line.
    const engine::Vec3 shoulder = upperArm.Position();
    const engine::Vec3 target = Target->Position();
    upperArm.SetRotation(Reaimed(upperArm.Rotation(), shoulder, Forearm->Position(), target));
    // A target out of reach is treated as one just within it: an arm of 0.6 solves for at most 0.5
    // and still points the right way.
    const float distance = std::min(engine::Distance(shoulder, target), armLength - kReachMargin);
    const float bend = ElbowBend(distance, upperArmLength, forearmLength);
    if (std::isnan(bend)) return;
    // Then it opens by the elbow's angle, and the forearm points at the target from where the elbow now is.
    upperArm.SetRotation(engine::AngleAxis(-bend, upperArm.Forward()) * upperArm.Rotation());
    Forearm->SetRotation(Reaimed(Forearm->Rotation(), Forearm->Position(), Hand->Position(), target));
    const engine::Vec3 line = target - shoulder;
    if (engine::SqrLength(line) > 0) {
        // Swings the elbow round the shoulder-to-target line, which leaves a hand lying on that
        // line in place. A line of no length has no direction to turn about, hence the test.
        upperArm.SetRotation(engine::AngleAxis(elbowAngle, engine::Normalized(line)) * upperArm.Rotation());
    }

    // At 0 the blend returns the incoming pose, at 1 the solved one.
    const float share = std::clamp(Transition, 0.0f, 1.0f);
    upperArm.SetRotation(engine::Slerp(keptUpper, upperArm.Rotation(), share));
    Forearm->SetRotation(engine::Slerp(keptForearm, Forearm->Rotation(), share));
    // Euler offsets in degrees go on after the blend, so Transition does not scale them.
    Forearm->SetEulerAngles(Forearm->EulerAngles() + ForearmOfsetRotation);
    upperArm.SetEulerAngles(upperArm.EulerAngles() + HandOfsetRotation);
    if (RooTransform) RooTransform->SetRotation(keptRoot);
}

}  // namespace game
