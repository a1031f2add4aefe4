#include "game/npc/controllers/SmartHumanoidController.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/navigation/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/Renderer.h"
#include "engine/scene/Application.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/combat/DriverStatus.h"
#include "game/combat/EntityManager.h"
#include "game/combat/HitEntity.h"
#include "game/combat/aiming/TargetManager.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/foundation/Instances.h"
#include "game/foundation/app/GameManager.h"
#include "game/foundation/sectors/SectorManager.h"
#include "game/npc/controllers/SmartHumanoidWeaponController.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/npc/ragdoll/RagdollDamageReciever.h"
#include "game/npc/ragdoll/RagdollStatus.h"
#include "game/npc/ragdoll/RagdollWakeUper.h"
#include "game/npc/sensors/TalkingObject.h"
#include "game/npc/status/BaseStatusNPC.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/world/pickups/PickUpManager.h"

namespace game {

REGISTER_TYPE(SmartHumanoidController);
REGISTER_TYPE(SmartHumanoidCollisionTrigger);

namespace {

Relations RelationOf(Faction own, Faction other) {
    FactionsManager* factions = FactionsManager::Find();
    if (factions == nullptr) return own == other ? Relations::Friendly : Relations::Neutral;
    return factions->GetRelations(own, other);
}

bool Contains(const std::vector<engine::Ref<HitEntity>>& list, const HitEntity* entity) {
    return std::ranges::any_of(list, [entity](const auto& entry) { return entry.Get() == entity; });
}

void Erase(std::vector<engine::Ref<HitEntity>>& list, const HitEntity* entity) {
    std::erase_if(list, [entity](const auto& entry) { return entry.Get() == entity; });
}

/// Whether the camera fades any part of `body`, as it does a body standing before its lens or beside it: a
/// see-through shape, not a body the player can have noticed.
bool FadedByTheCamera(const engine::Object& body) {
    return std::ranges::any_of(body.FindAllInChildren<engine::Renderer>(),
                               [](const engine::Renderer* drawn) { return drawn->Alpha() < kShownWhole; });
}

bool IsPlayer(const HitEntity* entity) {
    return dynamic_cast<const Player*>(entity) != nullptr;
}

/// A body lying on the ground that is nobody to fight: a corpse, or another's knocked-down body, whose owner comes
/// back as its own active self when it gets up. Only the player's living ragdoll still stands for him.
bool IsBodyOfAnother(const HitEntity* entity) {
    const RagdollStatus* body = dynamic_cast<const RagdollStatus*>(entity);
    if (const auto* bone = dynamic_cast<const RagdollDamageReciever*>(entity)) {
        body = bone->RdStatus.Get();
        if (body == nullptr) return true;
    }
    if (body == nullptr) return false;
    const bool living = EntityManager::Instance().IsLivingRagdoll(body) && !body->IsDead();
    return !(living && body->wakeUper && IsPlayer(body->wakeUper->OriginHitEntity()));
}

/// The player whose body `entity` is, or was until he got up out of it: a ragdoll, or one of its bones, laid down
/// for him.
const Player* PlayerOfBody(const HitEntity* entity) {
    const RagdollStatus* body = dynamic_cast<const RagdollStatus*>(entity);
    if (const auto* bone = dynamic_cast<const RagdollDamageReciever*>(entity)) body = bone->RdStatus.Get();
    return body && body->mainRootObject ? body->mainRootObject->Get<Player>() : nullptr;
}

/// Whether an entity gone out of play still stands for the player: the hero himself, the figure at the wheel he
/// drives, or, for a grudge, his knocked-down body.
bool StandsForThePlayer(const HitEntity* entity, bool personal) {
    if (IsPlayer(entity)) return true;
    if (const auto* seat = dynamic_cast<const DriverStatus*>(entity)) return seat->IsPlayer();
    const auto* body = dynamic_cast<const RagdollStatus*>(entity);
    return personal && body && body->wakeUper && IsPlayer(body->wakeUper->OriginHitEntity());
}

}  // namespace

bool PassesSightFilter(Relations relation, bool maniac) {
    return maniac ? relation != Relations::Friendly : relation == Relations::Hostile;
}

bool ShouldFlee(ActionType type, float health, float maxHealth) {
    switch (type) {
        case ActionType::Coward: return true;
        case ActionType::Neutral: return !(health > SmartHumanoidController::kNeutralFleeFraction * maxHealth);
        case ActionType::Agressive: return false;
    }
    return false;
}

void SmartHumanoidController::Describe(engine::Fields<SmartHumanoidController>& fields) {
    fields.Extends<BaseControllerNPC>();
    fields.Add("DebugLog", &SmartHumanoidController::DebugLog);
    fields.Add("NPCActionType", &SmartHumanoidController::NPCActionType);
    fields.Add("WalkSpeed", &SmartHumanoidController::WalkSpeed);
    fields.Add("RunSpeed", &SmartHumanoidController::RunSpeed);
    fields.Add("SprintDurationTime", &SmartHumanoidController::SprintDurationTime);
    fields.Add("RangeAttackDistance", &SmartHumanoidController::RangeAttackDistance);
    fields.Add("MeleeWeaponDistance", &SmartHumanoidController::MeleeWeaponDistance);
    fields.Add("MeleeAttackDistance", &SmartHumanoidController::MeleeAttackDistance);
    fields.Add("IsFCKingManiac", &SmartHumanoidController::IsFCKingManiac);
    fields.Add("VehiclesAsTargets", &SmartHumanoidController::VehiclesAsTargets);
    fields.Add("AnimationController", &SmartHumanoidController::AnimationController);
    fields.Add("WeaponController", &SmartHumanoidController::WeaponController);
    fields.Add("AutoAimTrigger", &SmartHumanoidController::AutoAimTrigger);
    fields.Add("NavMeshAgent", &SmartHumanoidController::NavMeshAgent);
    fields.Add("DistanceForSearch", &SmartHumanoidController::DistanceForSearch);
    fields.Add("WaitsToBeSeen", &SmartHumanoidController::WaitsToBeSeen);
}

void SmartHumanoidController::OnCreate() {
    slowUpdateProc.emplace([this] { SlowUpdate(); }, SlowUpdatePeriod);
    // A copy is created with the template's values; this is the one every later borrower must start from.
    templateManiac = IsFCKingManiac;
    if (!AnimationController) AnimationController = Get<SmartHumanoidAnimationController>();
    if (!WeaponController) WeaponController = Get<SmartHumanoidWeaponController>();
    if (!NavMeshAgent) NavMeshAgent = Get<engine::NavAgent>();
}

void SmartHumanoidController::Init(BaseNPC& npc) {
    BaseControllerNPC::Init(npc);
    if (npc.SpecificNpcLinks) {
        NPCActionType = npc.SpecificNpcLinks->SmartActionType;
        SprintDurationTime = npc.SpecificNpcLinks->SmartSprintTime;
    }
    currentStatus = npc.StatusNpc;
    if (currentStatus) {
        currentStatus->OnHitEvent.Add(this, &SmartHumanoidController::AggroOnHitEvent);
        currentStatus->DiedEvent.Add(this, &SmartHumanoidController::DropGunOnDeath);
    }
    rootTransform = &npc.Owner();
    // Until its first target is seen it looks where it faces, not at the last borrower's enemy or the world's origin,
    // which turned a fighter away from a foe right before it.
    enemyTargetPosition = rootTransform->Position() + rootTransform->Forward();
    if (AnimationController) AnimationController->Init(npc);
    if (WeaponController) WeaponController->Init(npc);
    attackDistance = MeleeAttackDistance;
    SwitchOnComfortWeapon(0);
    if (AutoAimTrigger) AutoAimTrigger->SetEnabled(true);
    if (NavMeshAgent) NavMeshAgent->SetEnabled(true);
    if (WeaponController) {
        for (const auto& weapon : WeaponController->Weapons) {
            if (auto* ranged = dynamic_cast<RangedWeapon*>(weapon.Get());
                ranged && ranged->Archetype == WeaponArchetype::Ranged) {
                RangeAttackDistance = ranged->RangedFireDistanceNPC;
            }
        }
    }
    slowUpdateProc->CallTick(true);
}

void SmartHumanoidController::DeInit() {
    if (currentStatus) {
        if (changeOnDummy) currentStatus->OnHitEvent.Remove(this, &SmartHumanoidController::ResetSearchTimer);
        currentStatus->OnHitEvent.Remove(this, &SmartHumanoidController::AggroOnHitEvent);
        currentStatus->DiedEvent.Remove(this, &SmartHumanoidController::DropGunOnDeath);
    }
    BackToTargetSearching = 0;
    changeOnDummy = false;
    SearchingStartTime = 0;
    currentStatus = nullptr;
    rootTransform = nullptr;
    previousAim = false;
    smoothAim = false;
    stashedMoveVector = engine::kZero;
    evadeTimer = 0;
    strafeTimer = 0;
    personalTargets.clear();
    targetInSightSensor.clear();
    secondaryTargetInSightSensor.clear();
    enemyTarget = nullptr;
    attackEnemy = false;
    seenAt = -engine::kInfinity;
    seenSince = engine::kInfinity;
    beforeTheLens = false;
    moveToDestination = false;
    currentActionState = ActionState::None;
    // A guard's spawner makes its controller a maniac; the next NPC to borrow it gets the template's temper.
    IsFCKingManiac = templateManiac;
    if (AnimationController) AnimationController->DeInit();
    if (WeaponController) WeaponController->DeInit();
    if (AutoAimTrigger) AutoAimTrigger->SetEnabled(false);
    if (NavMeshAgent) {
        if (NavMeshAgent->IsOnNavMesh()) NavMeshAgent->ResetPath();
        NavMeshAgent->SetEnabled(false);
    }
    velocityFilter.clear();
    BaseControllerNPC::DeInit();
}

void SmartHumanoidController::InitBackToDummyLogic() {
    if (!isInited || changeOnDummy || !currentStatus) return;
    currentStatus->OnHitEvent.Add(this, &SmartHumanoidController::ResetSearchTimer);
    changeOnDummy = true;
    BackToTargetSearching = BackToTargetSearchingTime;
}

void SmartHumanoidController::ResetSearchTimer(HitEntity* /*attacker*/) {
    BackToTargetSearching = BackToTargetSearchingTime;
}

void SmartHumanoidController::AggroOnHitEvent(HitEntity* attacker) {
    // Who hits it knows where it is, and needs no moment to notice it.
    if (attacker && attacker->Faction == Faction::Player) {
        const double now = World().Time().Now();
        const bool fresh = now - seenAt > kSeenFor;
        seenAt = now;
        seenSince = std::min(fresh ? now : seenSince, now - kNoticedAfter);
    }
    AddPersonalTarget(attacker);
}

void SmartHumanoidController::AddPersonalTarget(HitEntity* target) {
    if (!isInited || target == nullptr || !currentStatus) return;
    if (RelationOf(currentStatus->Faction, target->Faction) == Relations::Friendly) return;
    if (!Contains(personalTargets, target)) personalTargets.emplace_back(target);
    AddTarget(target, false);
}

void SmartHumanoidController::AddTarget(HitEntity* newTarget, bool toSecondary) {
    if (!isInited || newTarget == nullptr || !currentStatus) return;
    if (RelationOf(currentStatus->Faction, newTarget->Faction) == Relations::Friendly) return;
    if (newTarget == currentStatus.Get()) return;
    if (rootTransform && newTarget->Owner().IsChildOf(*rootTransform)) return;
    auto& list = toSecondary ? secondaryTargetInSightSensor : targetInSightSensor;
    if (!Contains(list, newTarget)) list.emplace_back(newTarget);
}

void SmartHumanoidController::RemoveTarget(HitEntity* oldTarget, bool fromSighnLine) {
    if (!isInited || oldTarget == nullptr) return;
    if (fromSighnLine && IsPlayer(oldTarget)) return;
    if (Contains(targetInSightSensor, oldTarget) && currentActionState != ActionState::RunOut) {
        Erase(targetInSightSensor, oldTarget);
    } else if (Contains(secondaryTargetInSightSensor, oldTarget)) {
        Erase(secondaryTargetInSightSensor, oldTarget);
    }
}

void SmartHumanoidController::SetTarget(const engine::Vec3& point) {
    if (CalculatePathToPoint(point)) {
        personalTargets.clear();
        targetInSightSensor.clear();
        secondaryTargetInSightSensor.clear();
        SendAgentTo(point);
        enemyTargetPosition = point;
        moveToDestination = true;
        moveSpeed = RunSpeed;
        if (DebugLog) engine::LogInfo("SetTarget: move to target!!!");
    } else if (DebugLog) {
        engine::LogInfo("SetTarget: can't move to target");
    }
}

void SmartHumanoidController::RemoveEverywhere(HitEntity* target) {
    Erase(personalTargets, target);
    Erase(targetInSightSensor, target);
    Erase(secondaryTargetInSightSensor, target);
}

engine::Vec3 SmartHumanoidController::ClosestPointOf(HitEntity& target) const {
    const engine::Vec3 own = rootTransform ? rootTransform->Position() : Position();
    // A switched-off collider, as the hero's while he drives, has no bounds: he is where he sits.
    if (auto* collider = target.Owner().Get<engine::Collider>(); collider && collider->IsActiveAndEnabled())
        return collider->WorldBounds().ClosestPoint(own);
    return target.Position();
}

HitEntity* SmartHumanoidController::ChooseFrom(std::vector<engine::Ref<HitEntity>>& candidates, bool personal,
                                               float& range) {
    HitEntity* best = nullptr;
    const engine::Vec3 own = rootTransform ? rootTransform->Position() : Position();
    for (const auto& entry : candidates) {
        HitEntity* candidate = entry.Get();
        if (candidate == nullptr) continue;
        if (IsBodyOfAnother(candidate)) {
            // The body the hero has got up out of hands the grudge back to him: dropped alone, it left a robot that
            // had just smashed him down standing at his side with no one to fight.
            if (PlayerManager* players = PlayerManager::Instance(); personal && players && PlayerOfBody(candidate)) {
                if (HitEntity* standIn = players->PlayerAsTarget();
                    standIn && standIn != candidate && !standIn->IsDead() && !IsBodyOfAnother(standIn))
                    AddPersonalTarget(standIn);
            }
            RemoveEverywhere(candidate);
            continue;
        }
        if (!candidate->Owner().ActiveInHierarchy()) {
            // The player gone out of play, into a car or onto the ground, is still the player: the fight goes on
            // against what stands for him now. Getting in or out he is himself, and stays listed.
            PlayerManager* players = PlayerManager::Instance();
            bool keep = false;
            const bool player = players && StandsForThePlayer(candidate, personal);
            if (player) {
                if (HitEntity* standIn = players->PlayerAsTarget(); standIn && standIn != candidate) {
                    if (personal) {
                        AddPersonalTarget(standIn);
                    } else {
                        AddTarget(standIn, false);
                    }
                }
                keep = IsPlayer(candidate) && players->IsGettingInOrOut();
            }
            if (!keep) RemoveEverywhere(candidate);
            // The stand-in joins the lists, not this pass: the player is still aimed at where he went out of play
            // until the next choice finds it, rather than the fight stopping for a tick. Anyone else gone is dropped.
            if (!keep && (!player || candidate->IsDead())) continue;
        } else if (candidate->IsDead()) {
            RemoveEverywhere(candidate);
            continue;
        }
        const float candidateRange = engine::SqrDistance(own, ClosestPointOf(*candidate));
        if (candidateRange < range) {
            range = candidateRange;
            best = candidate;
        }
    }
    return best;
}

HitEntity* SmartHumanoidController::FindNearesEnemyTarget(float& range) {
    range = engine::kInfinity;
    if (personalTargets.empty() && targetInSightSensor.empty() && secondaryTargetInSightSensor.empty()) {
        if (DebugLog && GameManager::ShowDebugs()) engine::LogInfo("Вокруг ни души");
        return nullptr;
    }
    if (!currentStatus) return nullptr;
    const Faction own = currentStatus->Faction;
    const auto fill = [&](const std::vector<engine::Ref<HitEntity>>& from, std::vector<engine::Ref<HitEntity>>& into,
                          bool personal) {
        into.clear();
        for (const auto& entry : from) {
            HitEntity* entity = entry.Get();
            if (entity == nullptr) continue;
            const Relations relation = RelationOf(own, entity->Faction);
            if (personal ? relation != Relations::Friendly : PassesSightFilter(relation, IsFCKingManiac)) {
                into.push_back(entry);
            }
        }
    };
    // Each pass is a copy, since choosing may drop entries from the lists themselves.
    std::erase_if(personalTargets, [](const auto& entry) { return !entry; });
    std::erase_if(targetInSightSensor, [](const auto& entry) { return !entry; });
    std::erase_if(secondaryTargetInSightSensor, [](const auto& entry) { return !entry; });
    fill(personalTargets, personalTargetsToAttack, true);
    HitEntity* found = ChooseFrom(personalTargetsToAttack, true, range);
    if (found == nullptr) {
        fill(targetInSightSensor, targetsToAttack, false);
        found = ChooseFrom(targetsToAttack, false, range);
    }
    if (found == nullptr) {
        fill(secondaryTargetInSightSensor, secondaryTargetsToAttack, false);
        found = ChooseFrom(secondaryTargetsToAttack, false, range);
    }
    // Whoever sits behind armour cannot be hurt himself: the car around him is the target.
    if (const auto* driver = dynamic_cast<const DriverStatus*>(found); driver && !driver->Vulnerable) {
        if (auto* car = driver->FindInParents<DrivableVehicle>(true))
            if (VehicleStatus* body = car->GetVehicleStatus()) found = body;
    }
    if (DebugLog && GameManager::ShowDebugs()) {
        engine::LogInfo("{}", found ? "Выбрал целью " + found->Owner().Name : std::string("Не нашел подходящей цели"));
    }
    return found;
}

void SmartHumanoidController::OnStep() {
    if (isInited) slowUpdateProc->ProceedOnFixedUpdate();
}

void SmartHumanoidController::SlowUpdate() {
    if (!isInited || !currentStatus) return;
    enemyTarget = FindNearesEnemyTarget(rangeToNearestTarget);
    attackEnemy = false;
    moveToDestination = false;
    if (HitEntity* target = enemyTarget.Get()) {
        // The search's start is kept: only the switch back resets it, so a search resumed later counts from the first.
        BackToTargetSearching = BackToTargetSearchingTime;
        if (ShouldFlee(NPCActionType, currentStatus->Health.Current, currentStatus->Health.Max)) {
            RunAwayFromTarget(target);
        } else {
            UpdateEnemyState(rangeToNearestTarget);
        }
        return;
    }
    if (changeOnDummy && BackToTargetSearching <= 0) {
        SearchForTarget();
        // The search may have handed the NPC back to its quiet controller, which de-initialised this one.
        if (!isInited) return;
    } else if (BackToTargetSearching > 0) {
        BackToTargetSearching -= World().Time().Delta();
    }
    if (currentActionState == ActionState::Enemy) {
        UpdateEnemyLostState();
    } else {
        currentActionState = ActionState::None;
    }
}

void SmartHumanoidController::SendAgentTo(const engine::Vec3& point) {
    if (!NavMeshAgent || !NavMeshAgent->IsActiveAndEnabled() || !NavMeshAgent->IsOnNavMesh()) return;
    NavMeshAgent->SetDestination(point);
    // Standing to shoot stopped it; a stopped agent neither follows nor advises a new way.
    NavMeshAgent->SetStopped(false);
}

bool SmartHumanoidController::CalculatePathToPoint(const engine::Vec3& point) {
    if (NavMeshAgent && NavMeshAgent->IsActiveAndEnabled() && NavMeshAgent->IsOnNavMesh()) {
        engine::NavPath path;
        return NavMeshAgent->CalculatePath(point, path) && path.Status() != engine::NavPathStatus::Invalid;
    }
    // A street without a navigation mesh: the straight line is the way.
    return true;
}

void SmartHumanoidController::UpdateEnemyState(float range) {
    HitEntity* target = enemyTarget.Get();
    if (target == nullptr) return;
    const engine::Vec3 targetPosition = target->Position();
    enemyTargetPosition = targetPosition;
    auto& physics = engine::App().State<engine::Physics>();
    if (AnimationController) {
        if (const auto ground = physics.Raycast(
                {targetPosition + engine::Vec3(0, 0.01f, 0), engine::kDown}, engine::kInfinity,
                {.Mask = AnimationController->GroundMask(), .Triggers = engine::QueryTriggers::Ignore})) {
            enemyTargetPosition = ground->Point;
        }
    }
    const float height = engine::SqrDistance(targetPosition, enemyTargetPosition);
    const bool airborne = height >= FlyingCheckHigh;
    if (WeaponController && WeaponController->CurrentArchetype() == WeaponArchetype::Ranged) {
        attackDistance = RangeAttackDistance * (airborne ? AirAttackDistanceCounter : 1);
    }
    // Out of the picture, it makes for it: a few metres before the hero where the camera looks, and to one side of
    // him, whose head hides what stands straight behind it; rather than up to his back or his side, where it would
    // stand unseen beside a hero who only stands there.
    goesRoundToBeSeen = false;
    if (WaitsToBeSeen && World().Time().Now() - seenAt > kSeenFor && IsPlayer(target)) {
        if (const engine::Camera* camera = engine::Camera::Main()) {
            const engine::Vec3 ahead = engine::Flat(camera->Owner().Forward());
            if (engine::SqrLength(ahead) > 1e-6f) {
                const engine::Vec3 forward = engine::Normalized(ahead);
                const engine::Vec3 inView = enemyTargetPosition + forward * kShowsItselfAhead +
                                            engine::Normalized(engine::Cross(engine::kUp, forward)) * kShowsItselfAside;
                if (CalculatePathToPoint(inView)) {
                    enemyTargetPosition = inView;
                    goesRoundToBeSeen = true;
                }
            }
        }
    }
    moveToDestination =
        CalculatePathToPoint(enemyTargetPosition) && (!airborne || height <= attackDistance * attackDistance);
    if (moveToDestination) {
        moveSpeed = RunSpeed;
        SendAgentTo(enemyTargetPosition);
    }
    SwitchOnComfortWeapon(engine::Distance(rootTransform->Position(), ClosestPointOf(*target)));
    if (attackDistance * attackDistance > range && TargetInSightLine(*target)) {
        bool nearDestination = true;
        if (NavMeshAgent && NavMeshAgent->IsActiveAndEnabled() && NavMeshAgent->HasPath()) {
            // Where the way ends: short of the target when the mesh parts them, as a kerb or a wall may.
            const engine::NavPath rest = NavMeshAgent->Path();
            const engine::Vec3 end = rest.Corners().empty() ? NavMeshAgent->Destination() : rest.Corners().back();
            nearDestination = engine::SqrDistance(NavMeshAgent->SteeringTarget(), end) < TargetCornersError;
        }
        // Unseen, it holds its fire and keeps coming: nearer, or as the hero turns, it is soon in sight again.
        attackEnemy = (airborne || nearDestination) && MayStrike();
        const float follow = attackDistance - 2;
        if (follow * follow > range && attackEnemy) moveToDestination = false;
        if (currentControlledNpc) currentControlledNpc->TryTalk(PhraseType::Attack);
    } else if (currentControlledNpc) {
        currentControlledNpc->TryTalk(PhraseType::Alarm);
    }
    currentActionState = ActionState::Enemy;
}

bool SmartHumanoidController::TargetInSightLine(HitEntity& target) const {
    if (!AnimationController || !currentStatus) return true;
    const engine::Vec3 to = target.Position() + target.NPCShootVectorOffset();
    // A gun sees along its own line, past what stops its rounds: from the eyes a gangster saw the hero over the
    // bonnet of the car he had just left, stood there and put every round into the car below his gun.
    const auto* gun = WeaponController ? dynamic_cast<const RangedWeapon*>(WeaponController->CurrentWeapon()) : nullptr;
    if (const TargetManager* targets = TargetManager::Instance(); gun && gun->Muzzle && targets)
        return ShotReaches(gun->MuzzlePosition(), to, target,
                           targets->ShootingLayerMask & ~engine::MaskOf(engine::layers::kCharacter));
    return ShotReaches(rootTransform->Position() + currentStatus->NPCShootVectorOffset(), to, target,
                       AnimationController->GroundMask());
}

bool ShotReaches(const engine::Vec3& from, const engine::Vec3& to, HitEntity& target, engine::LayerMask blockers) {
    const auto hit = engine::App().State<engine::Physics>().Linecast(
        from, to, {.Mask = blockers, .Triggers = engine::QueryTriggers::Ignore});
    if (!hit) return true;
    // The target's own body, a car's hull when the target is the car.
    if (hit->Collider && hit->Collider->Owner().IsChildOf(target.Owner())) return true;
    // The player's car is a body with the player among its children: it counts as the target in sight.
    if (hit->Body == nullptr) return false;
    for (const auto& child : hit->Body->Owner().Children()) {
        if (child->Tag == "Player") return true;
    }
    return false;
}

void SmartHumanoidController::UpdateEnemyLostState() {
    if (engine::SqrDistance(rootTransform->Position(), enemyTargetPosition) > 1) {
        moveToDestination = true;
        moveSpeed = RunSpeed;
        SendAgentTo(enemyTargetPosition);
    } else {
        currentActionState = ActionState::None;
    }
}

void SmartHumanoidController::RunAwayFromTarget(HitEntity* target) {
    const double now = World().Time().Now();
    if (currentActionState != ActionState::RunOut) {
        startRunTime = now;
        if (currentControlledNpc) currentControlledNpc->TryTalk(PhraseType::RunOut);
    }
    const SectorManager* sectors = Instances::Find<SectorManager>();
    const bool inActiveSector = sectors == nullptr || sectors->IsInActiveSector(*rootTransform);
    if (inActiveSector) {
        previousAim = false;
        moveToDestination = true;
        moveSpeed = now < startRunTime + SprintDurationTime ? RunSpeed * RunOutSpeedCounter : RunSpeed;
        currentActionState = ActionState::RunOut;
    } else {
        RemoveTarget(target, false);
        IsFCKingManiac = false;
        moveSpeed = WalkSpeed;
    }
}

void SmartHumanoidController::SearchForTarget() {
    const double now = World().Time().Now();
    if (SearchingStartTime == 0) SearchingStartTime = now;
    if (now >= SearchingStartTime + BackToDummyTime) {
        SearchingStartTime = 0;
        if (BaseNPC* npc = currentControlledNpc.Get()) {
            npc->ChangeController(npc->QuietControllerType);
            return;
        }
    }
    auto& random = engine::App().Random();
    const engine::Vec3 point =
        rootTransform->Position() + engine::Vec3(random.Range(-DistanceForSearch, DistanceForSearch), 0,
                                                 random.Range(-DistanceForSearch, DistanceForSearch));
    moveToDestination = CalculatePathToPoint(point);
    if (moveToDestination) {
        enemyTargetPosition = point;
        moveSpeed = RunSpeed;
        SendAgentTo(point);
    }
}

void SmartHumanoidController::SwitchOnComfortWeapon(float range) {
    if (!WeaponController) return;
    if (MeleeWeaponDistance < range && range < RangeAttackDistance &&
        WeaponController->CurrentArchetype() != WeaponArchetype::Ranged) {
        if (WeaponController->ActivateWeaponByType(WeaponArchetype::Ranged)) attackDistance = RangeAttackDistance;
    } else if (range < MeleeWeaponDistance && WeaponController->CurrentArchetype() != WeaponArchetype::Melee) {
        if (WeaponController->ActivateWeaponByType(WeaponArchetype::Melee)) {
            previousAim = false;
            attackDistance = MeleeAttackDistance;
        }
    }
}

bool SmartHumanoidController::MayStrike() const {
    if (!WaitsToBeSeen) return true;
    return !beforeTheLens && World().Time().Now() - seenAt <= kSeenFor && seenAt - seenSince >= kNoticedAfter;
}

void SmartHumanoidController::WatchForThePlayersEye() {
    if (!WaitsToBeSeen || !enemyTarget || !currentStatus) return;
    // Come round to his back, between him and the camera, it is a see-through shape at the lens: a moment after it
    // was seen before him, a robot so struck a newcomer from where he could not see it.
    beforeTheLens = FadedByTheCamera(*rootTransform);
    if (!ShownToThePlayer(*rootTransform, rootTransform->Position() + currentStatus->NPCShootVectorOffset(),
                          AnimationController ? AnimationController->GroundMask() : engine::LayerMask{}))
        return;
    const double now = World().Time().Now();
    if (now - seenAt > kSeenFor) seenSince = now;
    seenAt = now;
}

void SmartHumanoidController::OnFrame() {
    if (!isInited || !rootTransform) return;
    // Looked for every frame, not at the slow tick: the blow and each shot are held the moment it drops out of the
    // picture, including those its animator would still deliver.
    WatchForThePlayersEye();
    if (!MayStrike()) attackEnemy = false;
    // Nor, for a fighter that waits to be seen, a shot at a foe who lies knocked down: the first wave's rifles shot a
    // newcomer lying in their smash's dust each time, which was what knocked him out.
    if (WeaponController) WeaponController->HoldsFire = !MayStrike() || (WaitsToBeSeen && LiesDown(enemyTarget.Get()));
    if (AnimationController && AnimationController->CantMove()) return;
    Owner().SetLocalPose(engine::kZero, engine::kIdentity);
    currentAttackState = WeaponController ? WeaponController->UpdateAttackState(attackEnemy) : AttackState{};
    // A robot strikes no blow, nor smashes, at a foe who lies knocked down: the first wave would throw him down
    // again before he could rise, for as long as he lived. It strikes again a moment after he is up. Officers and
    // gangsters strike whom they fight, lying or standing.
    if (WaitsToBeSeen && currentAttackState.MeleeAttackState != MeleeAttackState::None &&
        SparedABlow(enemyTarget.Get(), World().Time().Now())) {
        currentAttackState.MeleeAttackState = MeleeAttackState::None;
        currentAttackState.CanAttack = false;
    }
    UpdateAttack(currentAttackState);
    KeepArmsLength();
    ProceedMove();
}

void SmartHumanoidController::KeepArmsLength() {
    // A fighter that comes up to its foe stops where its blow reaches him, whether it strikes or holds its blow: its
    // way, set at the slow tick, ran on at a run for half a second, and the robots struck, smashed and stood pressed
    // against the hero with their fists in his body.
    if (!moveToDestination || goesRoundToBeSeen || currentActionState != ActionState::Enemy || !rootTransform) return;
    HitEntity* target = enemyTarget.Get();
    if (target == nullptr) return;
    const float reach = ArmsLength();
    if (reach > 0 && engine::SqrDistance(rootTransform->Position(), ClosestPointOf(*target)) < reach * reach)
        moveToDestination = false;
}

engine::Vec3 SmartHumanoidController::PassPeopleBy(engine::Vec3 direction) const {
    // Its way runs through people as if they were not there: a robot making for a spot before the hero's eyes ran
    // into him from behind and along his side for a second, its swinging fists in his chest. Those it would come
    // within arm's length of, it passes round instead, and one it stands too near it steps away from. Only that way
    // round is steered so: on its way to strike, the fight's own jostle is left as it was.
    const float reach = ArmsLength();
    const BaseNPC* npc = currentControlledNpc.Get();
    if (reach <= 0 || npc == nullptr || !rootTransform || engine::SqrLength(direction) < 1e-6f) return direction;
    const engine::Vec3 position = rootTransform->Position();
    for (engine::Collider* body : engine::App().State<engine::Physics>().OverlapSphere(
             position + engine::Vec3(0, kChestHeight, 0), reach + kPassingRoom + kChestHeight,
             {.Mask = engine::MaskOf(engine::layers::kCharacter), .Triggers = engine::QueryTriggers::Ignore})) {
        if (body->Owner().IsChildOf(npc->Owner())) continue;
        const engine::Bounds bounds = body->WorldBounds();
        engine::Vec3 toward = engine::Flat(bounds.ClosestPoint(position) - position);
        if (engine::SqrLength(toward) < 1e-6f) toward = engine::Flat(bounds.Center() - position);
        const float distance = engine::Length(toward);
        if (distance < 1e-3f || distance >= reach + kPassingRoom) continue;
        const engine::Vec3 in = toward / distance;
        const float onward = engine::Dot(direction, in);
        if (onward <= 0) continue;
        // Turned along its side a stride before it comes within reach, the nearer way round it, and away from it the
        // deeper it stands in reach.
        engine::Vec3 along = direction - in * onward;
        along = engine::SqrLength(along) > 1e-6f ? engine::Normalized(along) : engine::Cross(engine::kUp, in);
        direction = engine::Normalized(along - in * std::max(0.0f, 1 - distance / reach));
    }
    return direction;
}

engine::Vec3 SmartHumanoidController::GroundToGive() const {
    // Its blow swings out to arm's length: a foe who comes inside it as it winds up, running into a robot that
    // stood still for its smash, took its raised forearm into his chest. It steps back as it swings, facing him,
    // so that the blow lands on him, not in him.
    HitEntity* target = enemyTarget.Get();
    const float reach = ArmsLength();
    const float delta = World().Time().Delta();
    if (target == nullptr || !rootTransform || reach <= 0 || delta <= 0 ||
        (currentAttackState.MeleeAttackState == MeleeAttackState::None &&
         !(AnimationController && AnimationController->Strikes())))
        return engine::kZero;
    const engine::Vec3 away = engine::Flat(rootTransform->Position() - ClosestPointOf(*target));
    const float distance = engine::Length(away);
    if (distance < 1e-3f || distance >= reach) return engine::kZero;
    return away / distance * std::min(kGivesGroundAt, (reach - distance) / delta);
}

bool LiesDown(const HitEntity* target) {
    // The player's lying body stands for him while he may get up, and is fought as he would be.
    if (dynamic_cast<const RagdollStatus*>(target) || dynamic_cast<const RagdollDamageReciever*>(target)) return true;
    const auto* human = dynamic_cast<const Human*>(target);
    return human != nullptr && human->CurrentRagdoll() != nullptr;
}

bool SparedABlow(const HitEntity* target, double now) {
    if (LiesDown(target)) return true;
    const auto* human = dynamic_cast<const Human*>(target);
    return human != nullptr && now - human->RoseAt() < kRiseGrace;
}

bool ShownToThePlayer(const engine::Object& body, const engine::Vec3& chest, engine::LayerMask blockers) {
    const engine::Camera* camera = engine::Camera::Main();
    if (camera == nullptr) return true;
    const engine::Vec3 eye = camera->Owner().Position();
    // A robot counted seen when faded so smashed a newcomer with nothing of it in his picture but that.
    if (FadedByTheCamera(body)) return false;
    auto& physics = engine::App().State<engine::Physics>();
    // Its chest and its head, each in the picture and in the clear. People stand in the way too, the hero first of
    // all: the camera looks over his shoulder, and a body far off hides wholly behind his head. The cast is fattened
    // a little, as his drawn head and hair stand out of his collider.
    for (const engine::Vec3& point : {chest, chest + engine::Vec3(0, kShownHeadAboveChest, 0)}) {
        const engine::Vec3 onScreen = camera->WorldToViewportPoint(point);
        // Well inside, not at an edge where the on-screen controls lie over it.
        const auto inside = [](float share) { return share > kShownMargin && share < 1 - kShownMargin; };
        if (onScreen.z <= 0 || !inside(onScreen.x) || !inside(onScreen.y)) return false;
        const engine::Vec3 along = point - eye;
        const float distance = engine::Length(along);
        if (distance < kShownCastRadius) continue;
        const auto hit = physics.SphereCast(
            {eye, along / distance}, kShownCastRadius, distance,
            {.Mask = blockers | engine::MaskOf(engine::layers::kCharacter), .Triggers = engine::QueryTriggers::Ignore});
        if (!hit || (hit->Collider && hit->Collider->Owner().IsChildOf(body))) continue;
        // Right before the hero, a body is wider than what of it his own hides: its arms and shoulders show round
        // him. Farther off it hides behind him wholly.
        const bool hero = hit->Collider &&
                          (hit->Collider->Owner().Tag == "Player" || (hit->Body && hit->Body->Owner().Tag == "Player"));
        if (hero && engine::Distance(hit->Point, point) < kShownRoundTheHero) continue;
        return false;
    }
    return true;
}

void SmartHumanoidController::UpdateAttack(AttackState& state) {
    const double now = World().Time().Now();
    if (state.Aim) {
        previousAim = true;
    } else if (previousAim) {
        lastAimTime = now;
        smoothAim = true;
        previousAim = false;
    }
    if (smoothAim) {
        if (now < lastAimTime + AimDelay) {
            state.Aim = true;
        } else {
            smoothAim = false;
        }
    }
    if (state.RangedAttackState == RangedAttackState::ShootInFriendly) strafeTimer = StrafeTime;
    if (WeaponController) {
        if (auto* ranged = dynamic_cast<RangedWeapon*>(WeaponController->CurrentWeapon());
            ranged && ranged->AmmoCount() <= 0 && WeaponController->ActivateWeaponByType(WeaponArchetype::Melee)) {
            previousAim = false;
            attackDistance = MeleeAttackDistance;
        }
        if (state.CanAttack) {
            if (DebugLog && GameManager::ShowDebugs())
                engine::LogInfo("Атакую: {}", enemyTarget ? enemyTarget->Owner().Name : std::string());
            WeaponController->Attack(enemyTarget.Get());
        }
    }
}

engine::Vec3 SmartHumanoidController::FilteredDirection(const engine::Vec3& direction) {
    velocityFilter.push_back(direction);
    while (velocityFilter.size() > kVelocitySamples) velocityFilter.pop_front();
    engine::Vec3 sum = engine::kZero;
    for (const auto& sample : velocityFilter) sum += sample;
    return engine::SqrLength(sum) > 1e-8f ? engine::Normalized(sum) : engine::kZero;
}

engine::Vec3 SmartHumanoidController::CalculateMoveVectorWithObstaclesAvoid(engine::Vec3 move, bool reset,
                                                                            float evadeTime) {
    const engine::Vec3 wanted = move;
    if (evadeTimer > 0) {
        if (stashedMoveVector == engine::kZero) {
            stashedMoveVector = move;
        } else {
            move = stashedMoveVector;
        }
        if (reset) {
            evadeTimer -= World().Time().Delta();
            if (evadeTimer <= 0) stashedMoveVector = engine::kZero;
        }
    }
    if (frontBlocked) {
        // Turned further from the way already taken for as long as the front stays blocked, so that it swings round
        // until the way ahead is free instead of running on into a wall at an angle; but never past square to the
        // way it wants, which would take a fleeing NPC back to whom it flees.
        const engine::Vec3 right = rootTransform->Right();
        engine::Vec3 turned = engine::Normalized(leftBlocked || !rightBlocked ? move + right : move - right);
        const float back = engine::Dot(turned, wanted);
        if (back < 0) {
            const engine::Vec3 square = turned - wanted * back;
            turned = engine::SqrLength(square) > 1e-6f ? engine::Normalized(square) : right;
        }
        move = turned;
        evadeTimer = evadeTime;
        stashedMoveVector = move;
    }
    return move;
}

void SmartHumanoidController::ProceedMove() {
    const engine::Vec3 position = rootTransform->Position();
    engine::Vec3 lookPoint = position + rootTransform->Forward() + engine::Vec3(0, TargetHeightOffset, 0);
    float speed = 0;
    engine::Vec3 direction = engine::kZero;
    float strafe = 0;
    // A fleeing NPC's way is away from its target alone: the chase's direction fed to the same averaging would
    // cancel it, and leave it running across, into whatever stands beside.
    const bool fleeing = currentActionState == ActionState::RunOut && enemyTarget;
    if (moveToDestination) {
        if (!fleeing) {
            engine::Vec3 corner = enemyTargetPosition;
            if (NavMeshAgent && NavMeshAgent->IsActiveAndEnabled() && NavMeshAgent->HasPath()) {
                corner = NavMeshAgent->SteeringTarget();
            }
            const engine::Vec3 flat = engine::Flat(corner - position);
            if (engine::SqrLength(flat) > 1e-6f) {
                direction = FilteredDirection(engine::Normalized(flat));
                if (!attackEnemy) direction = CalculateMoveVectorWithObstaclesAvoid(direction, true, EvadeTime);
                if (goesRoundToBeSeen) direction = PassPeopleBy(direction);
                speed = moveSpeed;
                lookPoint = position + direction + engine::Vec3(0, TargetHeightOffset, 0);
            }
        } else {
            const engine::Vec3 away = engine::Flat(position - enemyTarget->Position());
            if (engine::SqrLength(away) > 1e-6f) {
                direction = FilteredDirection(engine::Normalized(away));
                direction = CalculateMoveVectorWithObstaclesAvoid(direction, true, RunOutEvadeTime);
                speed = moveSpeed;
                lookPoint = position + direction + engine::Vec3(0, TargetHeightOffset, 0);
            }
        }
    } else {
        if (NavMeshAgent && NavMeshAgent->IsActiveAndEnabled() && NavMeshAgent->IsOnNavMesh()) {
            NavMeshAgent->SetStopped(true);
        }
        lookPoint = enemyTargetPosition + engine::Vec3(0, TargetHeightOffset, 0);
        if (enemyTarget) {
            const engine::Vec3 flat = engine::Flat(enemyTargetPosition - position);
            if (engine::SqrLength(flat) > 1e-6f) direction = engine::Normalized(flat);
            moveSpeed = 0.01f;
        }
    }
    if (strafeTimer > 0) {
        const engine::Vec3 flat = engine::Flat(enemyTargetPosition - position);
        if (engine::SqrLength(flat) > 1e-6f) direction = engine::Normalized(flat);
        strafe = engine::Dot(rootTransform->Right(),
                             engine::Normalized(engine::Cross(engine::kUp, direction) + engine::Vec3(1e-4f, 0, 0)));
        strafeTimer -= World().Time().Delta();
    }
    smoothedSpeed = engine::Lerp(smoothedSpeed, speed, LerpMult * World().Time().Delta());
    input.CamMove = direction * moveSpeed;
    input.InputMove = engine::Vec3(strafe, smoothedSpeed, 0);
    input.LookPos = lookPoint;
    input.SmoothAimRotation = true;
    input.AimTurn = true;
    input.AttackState = currentAttackState;
    input.GiveGround = moveToDestination ? engine::kZero : GroundToGive();
    if (AnimationController) AnimationController->Move(input);
    DropSensorStatus();
}

void SmartHumanoidController::UpdateSensorInfo(HumanoidSensorType type) {
    switch (type) {
        case HumanoidSensorType::Front: frontBlocked = true; break;
        case HumanoidSensorType::Right: rightBlocked = true; break;
        case HumanoidSensorType::Left: leftBlocked = true; break;
    }
}

void SmartHumanoidController::DropSensorStatus() {
    frontBlocked = false;
    rightBlocked = false;
    leftBlocked = false;
}

void SmartHumanoidController::DropGunOnDeath() {
    if (!currentStatus || !rootTransform) return;
    GameManager* game = GameManager::Instance();
    const bool transformersGame = game && game->IsTransformersGame;
    const engine::Vec3 at = rootTransform->Position() - rootTransform->Right();
    try {
        if (currentStatus->isTransformer && transformersGame) {
            PickUpManager::Instance().GenerateEnergyOnPoint(at);
        } else if (!transformersGame && WeaponController) {
            if (auto* ranged = dynamic_cast<RangedWeapon*>(WeaponController->CurrentWeapon())) {
                PickUpManager::Instance().GenerateBulletsOnPoint(at, ranged->AmmoType);
            }
        }
    } catch (const std::runtime_error& error) {
        engine::LogError("{}", error.what());
    }
}

void SmartHumanoidCollisionTrigger::Describe(engine::Fields<SmartHumanoidCollisionTrigger>& fields) {
    fields.Add("SensorType", &SmartHumanoidCollisionTrigger::SensorType);
    fields.Add("HumanoidController", &SmartHumanoidCollisionTrigger::HumanoidController);
}

void SmartHumanoidCollisionTrigger::OnTriggerStay(engine::Collider& other) {
    // Its own body and the other sensors are no obstacle; nor is anything while no NPC runs the controller, whose
    // own body it could not tell then, and whose first steps would turn from what is not there.
    if (!HumanoidController || !HumanoidController->IsInited() || other.IsTrigger()) return;
    if (const BaseNPC* npc = HumanoidController->CurrentControlledNpc(); npc && other.Owner().IsChildOf(npc->Owner())) {
        return;
    }
    HumanoidController->UpdateSensorInfo(SensorType);
}

}  // namespace game
