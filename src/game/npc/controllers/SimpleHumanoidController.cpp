#include "game/npc/controllers/SimpleHumanoidController.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "game/combat/HitEntity.h"
#include "game/foundation/app/GameManager.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/controllers/SmartHumanoidController.h"
#include "game/npc/status/BaseStatusNPC.h"
#include "game/vehicles/DrivableVehicle.h"

namespace game {

REGISTER_TYPE(SimpleHumanoidController);
REGISTER_TYPE(DummyNPCSensor);

float TurnFraction(const engine::Vec3& forward, const engine::Vec3& direction, float rotateSpeed, float frameTime) {
    const float away = 0.5f - 0.5f * engine::Dot(direction, forward);
    if (away <= std::numeric_limits<float>::min()) return 0;
    return std::min(1.0f, rotateSpeed * frameTime / away);
}

void SimpleHumanoidController::Describe(engine::Fields<SimpleHumanoidController>& fields) {
    fields.Extends<BaseControllerNPC>();
    fields.Add("DebugLog_SimpleHumanoidController", &SimpleHumanoidController::DebugLog_SimpleHumanoidController);
    fields.Add("StoppingDistance", &SimpleHumanoidController::StoppingDistance);
    fields.Add("RotateSpeed", &SimpleHumanoidController::RotateSpeed);
    fields.Add("ObstacleSensor", &SimpleHumanoidController::ObstacleSensor);
}

void SimpleHumanoidController::Init(BaseNPC& npc) {
    BaseControllerNPC::Init(npc);
    MovePoint = npc.Position();
    if (npc.StatusNpc) npc.StatusNpc->OnHitEvent.Add(this, &SimpleHumanoidController::BecomeSmartOnHit);
}

void SimpleHumanoidController::DeInit() {
    BaseNPC* npc = CurrentControlledNpc();
    if (npc && npc->StatusNpc) npc->StatusNpc->OnHitEvent.Remove(this, &SimpleHumanoidController::BecomeSmartOnHit);
    // The walk is this controller's alone: left set, the body handed to a fighter would stroll on in place, never
    // raising its gun or fists.
    if (npc && npc->NPCAnimator) npc->NPCAnimator->SetBool("Walk", false);
    isMoving = false;
    BaseControllerNPC::DeInit();
}

bool SimpleHumanoidController::CanMove() const {
    return !ObstacleSensor || ObstacleSensor->CanMove();
}

void SimpleHumanoidController::BecomeSmartOnHit(HitEntity* disturber) {
    BaseNPC* npc = CurrentControlledNpc();
    if (npc == nullptr) return;
    const bool debug = DebugLog_SimpleHumanoidController && GameManager::ShowDebugs();
    BaseControllerNPC* controller = nullptr;
    // This de-initialises this controller; from here on only the new one is touched.
    npc->ChangeController(BaseNPC::NPCControllerType::Smart, controller);
    auto* smart = dynamic_cast<SmartHumanoidController*>(controller);
    if (smart == nullptr) return;
    smart->InitBackToDummyLogic();
    if (debug && disturber) engine::LogInfo("Hit by {}", disturber->Owner().Name);
    smart->AddPersonalTarget(disturber);
}

void SimpleHumanoidController::OnFrame() {
    BaseNPC* npc = CurrentControlledNpc();
    if (!isInited || npc == nullptr) return;
    const engine::Vec3 position = npc->Position();
    isMoving = engine::Distance(position, MovePoint) > StoppingDistance && CanMove();
    const engine::Vec3 toPoint = MovePoint - position;
    if (engine::SqrLength(engine::Flat(toPoint)) > 1e-6f) {
        // Turns about the vertical only, so that a point on a kerb does not tip the body.
        const engine::Vec3 direction = engine::Normalized(engine::Flat(toPoint));
        const engine::Vec3 forward = npc->Forward();
        const float t = TurnFraction(forward, direction, RotateSpeed, World().Time().Delta());
        if (t > 0) {
            const engine::Vec3 turned = engine::Slerp(forward, direction, t);
            if (engine::SqrLength(engine::Flat(turned)) > 1e-6f) npc->Owner().LookAt(position + engine::Flat(turned));
        }
    }
    if (npc->NPCAnimator) npc->NPCAnimator->SetBool("Walk", isMoving);
}

bool LiesAcrossTheWay(const engine::BoxCollider& box, const engine::Vec3& from, const engine::Vec3& to, float margin) {
    // The way in the box's own frame, clipped against each of its sides grown by the margin.
    const engine::Vec3 a = box.Owner().InverseTransformPoint(from) - box.Center();
    const engine::Vec3 b = box.Owner().InverseTransformPoint(to) - box.Center();
    const engine::Vec3 half = box.Size() * 0.5f + engine::Vec3(margin);
    float enter = 0, leave = 1;
    for (int axis : {0, 2}) {
        const float start = a[axis], step = b[axis] - a[axis];
        if (std::fabs(step) < 1e-6f) {
            if (std::fabs(start) > half[axis]) return false;
            continue;
        }
        float t0 = (-half[axis] - start) / step, t1 = (half[axis] - start) / step;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

void DummyNPCSensor::OnTriggerStay(engine::Collider& other) {
    // Another sensor, or the walker's own body (the one his controller drives), stops nobody.
    if (other.IsTrigger()) return;
    const auto* controller = FindInParents<BaseControllerNPC>(true);
    const BaseNPC* walker = controller ? controller->CurrentControlledNpc() : nullptr;
    if (other.Owner().IsChildOf(walker ? walker->Owner() : Owner().Root())) return;
    // A car stops him only where its body lies across his way on: one beside it, its nose up to the crossing as he
    // walks by before it, would hold him while he stood in its look-ahead and held it, the two waiting each other out.
    if (walker && other.FindInParents<DrivableVehicle>(true))
        if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&other)) {
            const engine::Vec3 from = Position();
            const engine::Vec3 ahead = engine::Normalized(engine::Flat(Position() - walker->Position()));
            if (!LiesAcrossTheWay(*box, from - ahead * kBodyDepth, from + ahead * kWayAhead, kWayMargin)) return;
        }
    counter = kBlockTime;
}

void DummyNPCSensor::OnFrame() {
    if (counter > 0) counter -= World().Time().Delta();
}

}  // namespace game
