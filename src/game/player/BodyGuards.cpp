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
    previousPosition = (myRigidbody ? myRigidbody->BodyPosition() : Position()) + offset;
    if (myCollider) {
        const engine::Vec3 half = myCollider->WorldBounds().Size() / 2.0f;
        minimumExtent = std::min({half.x, half.y, half.z});
    }
    partialExtent = minimumExtent * (1 - skinWidth);
    previousTime = World().Time().Now();
}

void DontGoThroughThings::SetPrevPostion() {
    previousPosition = Position() + offset;
}

void DontGoThroughThings::SetPrevPostion(const engine::Vec3& newPosition) {
    previousPosition = newPosition;
}

void DontGoThroughThings::OnStep() {
    if (!myRigidbody) return;
    const double now = World().Time().Now();
    const engine::Vec3 movement = myRigidbody->BodyPosition() + offset - previousPosition;
    const float distance = engine::Length(movement);
    const bool airborne = !controller || !controller->AnimOnGround();
    if (airborne && now - previousTime < minDeltaTime && distance > 0) {
        const auto hit = engine::App().State<engine::Physics>().Raycast(
            {previousPosition, movement / distance}, distance,
            {.Mask = layerMask, .Triggers = engine::QueryTriggers::Ignore});
        // Triggers are left to the physics, which reports a body that passed through one in the same step.
        if (hit && hit->Collider && hit->Collider != myCollider.Get() && !hit->Collider->Owner().IsChildOf(Owner())) {
            myRigidbody->MovePosition(StopShortOfHit(hit->Point, movement, partialExtent, offset));
            myRigidbody->SetVelocity(engine::ClampLength(myRigidbody->Velocity(), kMaxSpeedAfterStop));
        }
    }
    previousTime = now;
    previousPosition = myRigidbody->BodyPosition() + offset;
}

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
    auto& physics = engine::App().State<engine::Physics>();
    auto& random = engine::App().Random();
    engine::Vec3 candidate = other.Position();
    std::optional<engine::RaycastHit> hit;
    for (int attempt = 0; attempt < kMaxTries; ++attempt) {
        // Each try starts from the last, so the search wanders off until it is out in the open.
        const auto step = static_cast<float>(random.Range(kMinStep, kMaxStep + 1));
        const float angle = random.Range(0.0f, 2 * engine::kPi);
        candidate += engine::Vec3{std::cos(angle), 0, std::sin(angle)} * step;
        hit = physics.Raycast({candidate + engine::kUp * kRayLift, engine::kDown}, engine::kInfinity,
                              {.Triggers = engine::QueryTriggers::Ignore});
        if (!hit) return;
        if (hit->Collider && hit->Collider->Owner().Layer == kGroundLayer) break;
    }
    hero.SetPosition(hit->Point + engine::kUp * kStandAbove);
}

}  // namespace game
