/*
 * Carries a character's body through lying, blending and standing up, working on the ragdoll that
 * stands in for it. Init must come first: it finds the animator and the status above this
 * component and keeps the body to be given back. From rest, SetRagdollWakeUpStatus freezes the
 * bones and stores their pose; OnAfterFrame then settles the root on the ground, fades that pose
 * into the clip and starts a timer that ends in DeInitRagdoll. LieDown returns the ragdoll to
 * physics from either later state. DeInitRagdoll hands over place and control and drops its
 * references, so further calls do nothing until another Init.
 */
#include "game/npc/ragdoll/RagdollWakeUper.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "game/foundation/Instances.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/npc/ragdoll/RagdollDrowning.h"
#include "game/npc/status/HumanoidStatusNPC.h"
#include "game/player/AnimationController.h"
#include "game/player/Human.h"
#include "game/player/Player.h"

namespace game {
namespace {

// Bool parameters of the wake-up controller: one goes true as a get-up begins, and both are
// cleared when the blend is over or the body lies down again.
constexpr const char* kFromChest = "GetUpFromChest";
constexpr const char* kFromBack = "GetUpFromBack";
/// Metres above the stored hips the ground ray starts from.
constexpr float kGroundRayLift = 1;
// With the lift of 1 the ray reaches 3 metres below the hips: for hips at height 10 it runs from
// 11 down to 7.
constexpr float kGroundRayLength = 4;
/// The share of the way back to its rest pose a stuck limb is turned.
constexpr float kEaseShare = 0.5f;

double Now() {
    return engine::App().World().Time().Now();
}

/// Every node below `root`, depth first, itself excluded.
void CollectNodes(engine::Object& root, std::vector<engine::Object*>& into) {
    // A parent goes in before its children. The blend sets world rotations in this order, and
    // turning a parent afterwards would carry its children off the rotation just given to them.
    for (const auto& child : root.Children()) {
        into.push_back(child.get());
        CollectNodes(*child, into);
    }
}

std::vector<engine::Object*> NodesBelow(engine::Object& root) {
    std::vector<engine::Object*> nodes;
    CollectNodes(root, nodes);
    return nodes;
}

// The first match in depth-first order wins. Null when no node below the root bears the name; the
// root's own name does not count.
engine::Object* NodeNamed(engine::Object& root, std::string_view name) {
    for (engine::Object* node : NodesBelow(root)) {
        if (node->Name == name) return node;
    }
    return nullptr;
}

}  // namespace

REGISTER_TYPE(RagdollWakeUper);

void RagdollWakeUper::Describe(engine::Fields<RagdollWakeUper>& fields) {
    fields.Add("BlendTime", &RagdollWakeUper::BlendTime);
    fields.Add("RayLayerMask", &RagdollWakeUper::RayLayerMask);
    fields.Add("WakeUpAnimController", &RagdollWakeUper::WakeUpAnimController);
    fields.Add("WakeUpFromChestAnimLength", &RagdollWakeUper::WakeUpFromChestAnimLength);
    fields.Add("WakeUpFromBackAnimationLength", &RagdollWakeUper::WakeUpFromBackAnimationLength);
}

// The status's object is preferred and the animator's stands in for it. Null while neither has
// been found, so callers test the result.
engine::Object* RagdollWakeUper::RagdollRoot() const {
    return rdStatus ? &rdStatus->Owner() : (anim ? &anim->Owner() : nullptr);
}

engine::Object* RagdollWakeUper::Hips() const {
    engine::Object* root = RagdollRoot();
    if (!root) return nullptr;
    if (engine::Object* hips = root->Find("metarig/hips")) return hips;
    return root->Find("hips");
}

void RagdollWakeUper::Init(engine::Object& rootObject, float maxHp, float currentHp, const game::Defence& newDefence,
                           game::Faction newFaction) {
    anim = FindInParents<engine::Animator>(true);
    if (anim) {
        if (WakeUpAnimController) anim->SetController(WakeUpAnimController);
        anim->Rebind();
        // The animator stays off while the body lies, so that no clip works against physics;
        // SetRagdollWakeUpStatus turns it on.
        anim->SetEnabled(false);
    }
    rootTransform = anim ? &anim->Owner() : nullptr;
    mainObject = &rootObject;
    mainHitEntity = rootObject.Get<HitEntity>();
    mainHuman = rootObject.Get<Human>();
    rdStatus = FindInParents<RagdollStatus>(true);
    if (rdStatus) {
        rdStatus->wakeUper = this;
        rdStatus->Init(maxHp, currentHp, newDefence, &rootObject, newFaction);
    }
    // The body lies from now on, whatever its last use of this ragdoll left behind.
    CurrentState = RagdollState::Ragdolled;
    knockdownTime = Now();
    resistTime = knockdownTime;
    const auto* person = rootObject.Get<HumanoidStatusNPC>();
    // The player's time goes first, then the NPC's. A body that is neither gets 0, for which
    // DeInitRagdoll schedules no removal.
    ragDollDestroyTime = mainHuman ? mainHuman->DestroyTime : (person ? person->RagdollDestroyTime : 0);
    rdEndTime = -100;
    settled = false;
    // An end still pending from an earlier use would cut this new one short.
    ending.Stop();
    engine::LogInfo("Ragdoll: Init > root = {}, animator = {}", rootObject.Name,
                    WakeUpAnimController ? WakeUpAnimController->Path : std::string("none"));
}

bool RagdollWakeUper::IsPlayer() const {
    return static_cast<bool>(mainHuman);
}

// World poses are stored, not local ones, because OnAfterFrame moves and turns the root before it
// blends, and local poses would go along with it.
void RagdollWakeUper::StoreBodyParts() {
    bodyParts.clear();
    engine::Object* root = RagdollRoot();
    if (!root) return;
    for (engine::Object* node : NodesBelow(*root)) {
        bodyParts.push_back({node, node->Position(), node->Rotation()});
    }
}

void RagdollWakeUper::SetRagdollWakeUpStatus(bool wakeUp) {
    if (!wakeUp) {
        if (CurrentState != RagdollState::Ragdolled) LieDown();
        return;
    }
    // A second call while the body is already rising must not store a half-risen pose or restart
    // the blend's clock.
    if (CurrentState != RagdollState::Ragdolled) return;
    rdEndTime = Now();
    settled = false;
    if (anim) anim->SetEnabled(true);
    CurrentState = RagdollState::BlendToAnim;
    if (rdStatus) {
        for (const auto& body : rdStatus->Rigidbodies()) {
            // Kinematic bones are no longer driven by physics, which would otherwise pull against
            // the clip and the blend.
            if (body) body->SetIsKinematic(true);
        }
    }
    // This and the three landmarks below are read before Rebind, so that they hold the pose the
    // body lay in and not one the animator has touched.
    StoreBodyParts();
    engine::Object* root = RagdollRoot();
    engine::Object* hips = Hips();
    if (root && hips) {
        const engine::Object* toeL = NodeNamed(*root, "foot.L");
        const engine::Object* toeR = NodeNamed(*root, "foot.R");
        const engine::Object* head = NodeNamed(*root, "head");
        rdHipPosition = hips->Position();
        // Without a head, or without both feet, a point one unit above or below the hips stands
        // in. When both stand in, the head-to-feet line is vertical, its flat part is zero and
        // OnAfterFrame leaves the root's heading alone.
        rdHeadPosition = head ? head->Position() : rdHipPosition + engine::kUp;
        rdFeetPosition = toeL && toeR ? (toeL->Position() + toeR->Position()) * 0.5f : rdHipPosition - engine::kUp;
        // On the chest the hips' forward axis points down: a y of -0.9 picks the chest clip, 0.9
        // the back clip, and an exactly level 0 the chest clip.
        fromChest = hips->Forward().y <= 0;
        currentReplaceTime = fromChest ? WakeUpFromChestAnimLength : WakeUpFromBackAnimationLength;
        if (anim) {
            anim->Rebind();
            anim->SetBool(fromChest ? kFromChest : kFromBack, true);
        }
    }
    // Restarts the count for the forced wake-up, so TryWakeup stays idle for another
    // ForceWakeupTime even if the body drops back down.
    knockdownTime = Now();
}

void RagdollWakeUper::LieDown() {
    // Otherwise the timer of the get-up broken off here would hand the body back while it lies.
    ending.Stop();
    CurrentState = RagdollState::Ragdolled;
    if (anim) {
        anim->SetBool(kFromChest, false);
        anim->SetBool(kFromBack, false);
        anim->SetEnabled(false);
    }
    if (rdStatus) {
        for (const auto& body : rdStatus->Rigidbodies()) {
            if (body) body->SetIsKinematic(false);
        }
        // Old routines are stopped before the status is switched off and on, so that the wait
        // starts afresh without an earlier check running beside it.
        rdStatus->StopRoutines();
        if (rdStatus->Owner().ActiveInHierarchy()) {
            rdStatus->SetEnabled(false);
            rdStatus->SetEnabled(true);
        }
    }
}

// The player's loss goes to his own body's health with the sign turned: an amount of 15 changes it
// by -15. For anyone else the amount is unused; the hit knocks down a body already playing its
// clip, while one still blending goes on rising.
void RagdollWakeUper::OnHealthChange(float amount) {
    if (IsPlayer()) {
        if (mainHitEntity) mainHitEntity->Health.Change(-amount);
        return;
    }
    if (CurrentState == RagdollState::Animated) LieDown();
}

void RagdollWakeUper::TryWakeup() {
    // Counted from the knock-down or the latest get-up begun, whichever came last; at exactly 10
    // seconds nothing happens yet.
    if (!IsPlayer() || Now() - knockdownTime <= ForceWakeupTime) return;
    engine::Object* root = RagdollRoot();
    engine::Object* hips = Hips();
    if (!root || !hips) return;
    static const int bigDynamic = engine::LayerNamed("BigDynamic");
    auto& physics = engine::App().State<engine::Physics>();
    for (engine::Collider* collider :
         physics.OverlapSphere(hips->Position(), PushRigidbodiesRadius, {.Mask = engine::MaskOf(bigDynamic)})) {
        if (auto* body = collider->FindInParents<engine::Rigidbody>()) {
            body->AddExplosionForce(PushForce, hips->Position(), PushRigidbodiesRadius);
        }
    }
    if (rdStatus) rdStatus->OnHit(DamageType::Instant, nullptr, PeriodicDamage, hips->Position(), engine::kZero, 0);
    // Only the easing is held back by this timeout. The push and the damage above come with each
    // call that gets this far.
    if (Now() - resistTime < ResistTimeout) return;
    resistTime = Now();
    // Limbs wedged under something are eased half way back to their rest, so that the body can come free.
    for (engine::Object* node : NodesBelow(*root)) {
        // Nodes without a rigid body keep their rotation. A limb turned 80 degrees from identity
        // goes to 40, and to 20 the next time.
        if (!node->Get<engine::Rigidbody>()) continue;
        node->SetLocalRotation(engine::Slerp(node->LocalRotation(), engine::kIdentity, kEaseShare));
    }
}

void RagdollWakeUper::OnAfterFrame() {
    if (CurrentState != RagdollState::BlendToAnim) return;
    engine::Object* root = RagdollRoot();
    engine::Object* hips = Hips();
    if (!root || !hips) return;
    const double since = Now() - rdEndTime;
    // Repeats through the first 0.05 seconds and runs at least once: if the first frame comes only
    // after 0.2 seconds, `settled` is still false and the root is placed all the same.
    if (since <= getUpTransTime || !settled) {
        settled = true;
        // The root stands on the ground under where the hips lay, facing so that the clip's head-to-feet line
        // lies along the body's.
        float ground = rdHipPosition.y - 1;
        auto hits = engine::App().State<engine::Physics>().RaycastAll(
            {rdHipPosition + engine::kUp * kGroundRayLift, engine::kDown}, kGroundRayLength,
            {.Mask = RayLayerMask, .Triggers = engine::QueryTriggers::Ignore});
        bool found = false;
        for (const auto& hit : hits) {
            // The ray starts above the lying body, so a hit on its own bones would stand the root
            // on top of them.
            if (hit.Collider && hit.Collider->Owner().IsChildOf(*root)) continue;
            // The first hit replaces the fallback of one metre below the hips even when it is
            // lower; later ones count only when higher. With hips at 10, hits at 8.2 and 8.9 give
            // 8.9, and no hit gives 9.
            if (!found || hit.Point.y > ground) ground = hit.Point.y;
            found = true;
        }
        const engine::Vec3 lying = engine::Flat(rdFeetPosition - rdHeadPosition);
        // The two clips start lying their own ways, on the back with the feet ahead of the root and on the chest
        // with the head, and each rises facing ahead: up from the back he faces where his feet lay, up from the
        // chest where his head did.
        const engine::Vec3 clip = engine::Flat(root->Rotation() * engine::Vec3{0, 0, fromChest ? -1.0f : 1.0f});
        if (engine::Length(lying) > 0 && engine::Length(clip) > 0) {
            // Both angles run from +z towards +x. A body lying along +x (90 degrees) with the clip
            // along +z (0) turns the root by 90. On the next settling frame the clip line already
            // matches, so the turn is 0 and does not add up.
            const float turn = std::atan2(lying.x, lying.z) - std::atan2(clip.x, clip.z);
            root->SetRotation(engine::AngleAxis(turn * engine::kRadToDeg, engine::kUp) * root->Rotation());
        }
        root->SetPosition({rdHipPosition.x, ground, rdHipPosition.z});
    }
    // The stored pose has full weight up to 0.05 seconds, then fades evenly over BlendTime. With a
    // BlendTime of 0.5, 0.3 seconds gives 1 - 0.25 / 0.5 = 0.5, and 0.55 gives 0.
    const float w = std::clamp(1 - static_cast<float>(since - getUpTransTime) / BlendTime, 0.0f, 1.0f);
    for (const BodyPart& part : bodyParts) {
        engine::Object* node = part.Transform.Get();
        if (!node || node == root) continue;
        node->SetRotation(engine::Slerp(node->Rotation(), part.StoredRotation, w));
        // The hips also need their place blended, since the root has just moved. The other bones
        // keep their offsets from their parents, so limbs turn without stretching.
        if (node == hips) node->SetPosition(engine::Lerp(node->Position(), part.StoredPosition, w));
    }
    if (w > 0) return;
    const engine::Vec3 heading = engine::Flat(root->Forward());
    // Keeps only the heading and stands the root upright, because DeInitRagdoll copies this
    // rotation to the character.
    if (engine::Length(heading) > 0) root->SetRotation(engine::LookRotation(engine::Normalized(heading)));
    if (anim) {
        anim->SetBool(kFromChest, false);
        anim->SetBool(kFromBack, false);
    }
    CurrentState = RagdollState::Animated;
    // The clip's length is counted from the end of the blend, not from its start. The state set
    // above keeps later frames from starting a second timer.
    ending = Start(EndAfter(currentReplaceTime));
}

engine::Routine RagdollWakeUper::EndAfter(float seconds) {
    co_await engine::Seconds(seconds);
    // The body comes back alive, so the die-event flag has no effect here; not being instant, the
    // end takes the root's pose.
    DeInitRagdoll(false, true, false);
}

void RagdollWakeUper::PlaceEntityToRagdollPlace() {
    engine::Object* hips = Hips();
    if (!mainObject || !hips) return;
    mainObject->SetPosition(hips->Position());
    // While the body lies, its hips' forward axis points mostly up or down, so the up axis gives
    // the heading. If that one is vertical, the old rotation stays.
    const engine::Vec3 heading = engine::Flat(hips->Up());
    if (engine::Length(heading) > 0) mainObject->SetRotation(engine::LookRotation(engine::Normalized(heading)));
}

void RagdollWakeUper::SetupRagdollMark(engine::Object& ragdoll) {
    // Calling this again for the same ragdoll adds no second mark.
    if (!ragdoll.Get<RagdollMark>()) ragdoll.Add<RagdollMark>();
}

void RagdollWakeUper::Drowning(float waterDepth) {
    // The hero's body floats as a drowned swimmer's does, and goes with his ragdoll when he is brought back.
    if (IsPlayer()) {
        if (mainHuman) mainHuman->FloatRagdoll(waterDepth);
        return;
    }
    // OnAfterFrame passes over this state, so a blend under way stops moving the bones.
    CurrentState = RagdollState::Ragdolled;
    if (rdStatus) rdStatus->Float(waterDepth);
}

void RagdollWakeUper::DeInitRagdoll(bool mainObjectDead, bool callOnDieEvent, bool instantly) {
    if (!mainObject) return;
    ending.Stop();
    engine::Object* root = RagdollRoot();
    // After a full get-up the root stands on the ground where the character belongs. For a dead
    // body or an instant end the hips give the place, as the root may still be where the ragdoll
    // was swapped in.
    if (!mainObjectDead && !instantly && root) {
        mainObject->SetPosition(root->Position());
        mainObject->SetRotation(root->Rotation());
    } else {
        PlaceEntityToRagdollPlace();
    }
    if (anim) anim->SetEnabled(false);
    if (rdStatus) {
        for (const auto& body : rdStatus->Rigidbodies()) {
            // Undoes the freezing of the get-up, so that physics moves the bones again.
            if (body) body->SetIsKinematic(false);
        }
        rdStatus->DeInit();
    }
    CurrentState = RagdollState::Ragdolled;
    auto* pool = Instances::Find<PoolManager>();
    HitEntity* main = mainHitEntity.Get();
    // Null for an NPC, and also when there is no hit entity; it picks between the player's and the
    // pooled path below.
    auto* player = dynamic_cast<Player*>(main);

    if (mainObjectDead) {
        if (callOnDieEvent && main) main->OnDieEventCaller();
        if (ragDollDestroyTime > 0) {
            if (player) {
                // Only the moment is noted for the player: at time 100 with a destroy time of 10
                // he gets 110. An NPC's ragdoll is handed to the pool with the delay instead.
                player->DestroyRagdollTime = Now() + ragDollDestroyTime;
            } else if (pool && root) {
                pool->ReturnToPoolWithDelay(root, ragDollDestroyTime);
            }
        }
    } else {
        // Set, not subtracted, so losses OnHealthChange has already passed to the player do not
        // count twice: down with 80 and hit for 30, he stands up with 50.
        if (main && rdStatus) main->Health.Set(rdStatus->Health.Current);
        mainObject->SetActive(true);
        if (mainHuman) mainHuman->ClearCurrentRagdoll();
        if (player) {
            if (CameraManager* camera = CameraManager::Instance()) {
                camera->SetCameraTarget(&player->Owner());
                if (CameraMode* mode = camera->GetCurrentCameraMode()) {
                    mode->SetCameraTarget(&player->Owner());
                    mode->SetCameraConfigMode("Default");
                }
            }
            player->ResetRotation();
            // Up by a wall that held the view in close over his body, the view is reset behind him as he stands.
            if (CameraManager* camera = CameraManager::Instance()) {
                if (CameraMode* mode = camera->GetCurrentCameraMode()) mode->ResetWhenHeldIn();
            }
            player->SetEnabled(true);
            // A wall he touched in flight before the fall is no wall beside him now.
            if (auto* motor = player->Get<AnimationController>()) motor->ResetCollisionNormal();
        } else if (pool && root && pool->IsInUse(*root)) {
            // The character itself is active again, so its ragdoll goes back at once, without the
            // destroy time a dead one lies for.
            pool->ReturnToPool(root);
        }
        if (mainHuman) mainHuman->CheckReloadOnWakeUp();
    }
    // The wake-up component goes back to its pool when it came from one; else it stays on the ragdoll for next time.
    // One that is part of the ragdoll itself is not a copy of its own: a dead body lies on for its destroy time.
    engine::Ref<engine::Object> self = &Owner();
    // Cleared only now, as the steps above still use them, and before this component may go back
    // to its pool.
    mainObject = nullptr;
    mainHitEntity = nullptr;
    mainHuman = nullptr;
    if (pool && self && self.Get() != root && pool->IsInUse(*self)) pool->ReturnToPool(self.Get());
}

}  // namespace game
