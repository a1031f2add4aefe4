/*
 * Runs an NPC's life around one replaceable controller taken from the object pool. Init starts the
 * quiet controller, OnAlarm switches to the smart one and gives it a target, and both go through
 * ChangeController, which returns the old controller before fetching the next. A slow periodic
 * update sends the NPC itself away once it is outside the active sectors or the player is in the
 * metro. The humanoid adds footsteps and a smash blow carried out by its smart controller.
 */
#include "game/npc/BaseNPC.h"

#include <algorithm>
#include <stdexcept>

#include "engine/animation/Animator.h"
#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Enum.h"
#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/combat/HitEntity.h"
#include "game/foundation/Instances.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/foundation/sectors/SectorManager.h"
#include "game/npc/controllers/BaseControllerNPC.h"
#include "game/npc/controllers/SmartHumanoidController.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/npc/sensors/TalkingObject.h"
#include "game/npc/status/BaseStatusNPC.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/SurfaceSensor.h"

namespace game {

REGISTER_TYPE(SpecificNPCLinks);
REGISTER_TYPE(BaseNPC);
REGISTER_TYPE(HumanoidNPC);

void SpecificNPCLinks::Describe(engine::Fields<SpecificNPCLinks>& fields) {
    fields.Add("Hips", &SpecificNPCLinks::Hips);
    fields.Add("Head", &SpecificNPCLinks::Head);
    fields.Add("LeftHand", &SpecificNPCLinks::LeftHand);
    fields.Add("RightHand", &SpecificNPCLinks::RightHand);
    fields.Add("ModelColliders", &SpecificNPCLinks::ModelColliders);
    fields.Add("UsingWeapons", &SpecificNPCLinks::UsingWeapons);
    fields.Add("SmartActionType", &SpecificNPCLinks::SmartActionType);
    fields.Add("SmartSprintTime", &SpecificNPCLinks::SmartSprintTime);
}

void BaseNPC::NPCControllerLink::Describe(engine::Fields<NPCControllerLink>& fields) {
    fields.Add("ControllerType", &NPCControllerLink::ControllerType);
    fields.Add("Controller", &NPCControllerLink::Controller);
}

void BaseNPC::Describe(engine::Fields<BaseNPC>& fields) {
    fields.Add("Controllers", &BaseNPC::Controllers);
    fields.Add("QuietControllerType", &BaseNPC::QuietControllerType);
    fields.Add("NPCRigidbody", &BaseNPC::NPCRigidbody);
    fields.Add("NPCAnimator", &BaseNPC::NPCAnimator);
    fields.Add("RootModel", &BaseNPC::RootModel);
    fields.Add("SpecificNpcLinks", &BaseNPC::SpecificNpcLinks);
    fields.Add("StatusNpc", &BaseNPC::StatusNpc);
    fields.Add("NPCPhrases", &BaseNPC::NPCPhrases);
    fields.Add("WaterSensor", &BaseNPC::WaterSensor);
}

void BaseNPC::OnCreate() {
    // OnStep uses this without a check, so it has to be created before the first step.
    slowUpdateProc.emplace([this] { SlowUpdate(); }, kSlowUpdatePeriod);
    // The links a template leaves unset are the ones on the NPC's own object.
    if (!SpecificNpcLinks) SpecificNpcLinks = Get<game::SpecificNPCLinks>();
    if (!StatusNpc) StatusNpc = Get<BaseStatusNPC>();
    // Unlike the two above, these may sit on a child object, so the search goes down the
    // hierarchy.
    if (!NPCPhrases) NPCPhrases = FindInChildren<TalkingObject>();
    if (!WaterSensor) WaterSensor = FindInChildren<game::WaterSensor>();
    // Kept because QuietControllerType may be changed during a life; Init restores it when the
    // object is used again.
    templateQuietType = QuietControllerType;
}

// Begins a life, also for a reused object. A quiet controller that is still running would be kept
// as it is, since ChangeController does nothing for an unchanged type, so DeInit should have ended
// the last life first.
void BaseNPC::Init() {
    QuietControllerType = templateQuietType;
    ChangeController(QuietControllerType);
    toCheckSectorTimer = ToCheckSectorTime;
}

void BaseNPC::DeInit() {
    DeInitCurrentController();
}

void BaseNPC::ChangeController(NPCControllerType type) {
    BaseControllerNPC* discarded = nullptr;
    ChangeController(type, discarded);
}

void BaseNPC::ChangeController(NPCControllerType type, BaseControllerNPC*& controller) {
    // Asking for the running type hands back the same controller without another Init or event.
    // OnAlarm relies on this to add targets to a smart controller already at work.
    if (currentControllerType == type) {
        controller = currentNpcController.Get();
        return;
    }
    // The old controller is gone before the new one is looked up, so each early return below, and
    // the throw, leaves the NPC with none and the type at None.
    DeInitCurrentController();
    controller = nullptr;
    if (type == NPCControllerType::None) return;
    // The first entry of a type wins if the list holds several.
    const auto link = std::ranges::find_if(Controllers, [type](const auto& l) { return l.ControllerType == type; });
    if (link == Controllers.end() || !link->Controller) {
        throw std::runtime_error(std::string("Controller type '") + std::string(engine::EnumName(type)) +
                                 "' for NPC '" + Owner().Name + "' not assigned!");
    }
    engine::Object* copy = PoolManager::Instance().GetFromPool(*link->Controller, Position(), Rotation());
    // A full pool gives nothing: the NPC stays without a controller rather than driving a null one.
    if (copy == nullptr) return;
    auto* instance = copy->Get<BaseControllerNPC>();
    // A pooled object without a controller component is of no use here and goes straight back, so
    // that it does not leak.
    if (instance == nullptr) {
        PoolManager::Instance().ReturnToPool(copy);
        return;
    }
    // The controller and its type are recorded before Init, so code that Init calls back into
    // finds them set. The event comes last, when listeners can use a controller that is ready.
    currentNpcController = instance;
    copy->SetParent(&Owner());
    currentControllerType = type;
    instance->Init(*this);
    controller = instance;
    ControllerChangedEvent.Raise(this);
}

void BaseNPC::DeInitCurrentController() {
    BaseControllerNPC* running = currentNpcController.Get();
    // Cleared before DeInit runs, so a call back into this method finds nothing running and cannot
    // end the same controller twice.
    currentNpcController = nullptr;
    currentControllerType = NPCControllerType::None;
    if (running == nullptr) return;
    running->DeInit();
    // An object the pool does not take back is destroyed, as nothing here refers to it any more.
    if (!PoolManager::Instance().ReturnToPool(&running->Owner())) running->Owner().Destroy();
}

// A friendly disturber is ignored. Without a factions manager there are no relations to ask about,
// so any disturber counts as a target.
void BaseNPC::OnAlarm(HitEntity* disturber) {
    if (disturber == nullptr || !StatusNpc) return;
    FactionsManager* factions = FactionsManager::Find();
    if (factions && factions->GetRelations(disturber->Faction, StatusNpc->Faction) == Relations::Friendly) return;
    BaseControllerNPC* controller = nullptr;
    // Throws when the NPC has no smart controller assigned.
    ChangeController(NPCControllerType::Smart, controller);
    // The cast gives null both for a missing controller, as when the pool was full, and for one of
    // another kind; the alarm then adds no target.
    if (auto* smart = dynamic_cast<SmartHumanoidController*>(controller)) {
        smart->AddPersonalTarget(disturber);
        smart->InitBackToDummyLogic();
    }
}

void BaseNPC::TryTalk(PhraseType type) {
    if (NPCPhrases) NPCPhrases->TalkPhraseOfType(type);
}

void BaseNPC::OnStep() {
    slowUpdateProc->ProceedOnFixedUpdate();
}

void BaseNPC::SlowUpdate() {
    // A grace period after Init, during which the NPC stays even outside the active sectors. The
    // update that uses up the timer returns as well, so the first check comes one slow update
    // later.
    if (toCheckSectorTimer > 0) {
        toCheckSectorTimer -= slowUpdateProc->DeltaTime();
        return;
    }
    // A scene without sectors keeps its people.
    const SectorManager* sectors = Instances::Find<SectorManager>();
    const bool inActiveSector = sectors == nullptr || sectors->IsInActiveSector(Owner());
    // The metro's riders leave the city behind them.
    const PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
    const bool inMetro = interactions && interactions->IsPlayerInMetro();
    // The pool is asked only when the NPC has to go, and Destroy follows only if the pool refuses.
    // This must stay the last step, since the object may already be back in the pool afterwards.
    if ((!inActiveSector || inMetro) && !PoolManager::Instance().ReturnToPool(&Owner())) Owner().Destroy();
}

void HumanoidNPC::Describe(engine::Fields<HumanoidNPC>& fields) {
    fields.Extends<BaseNPC>();
    fields.Add("Footsteps", &HumanoidNPC::Footsteps);
    fields.Operation("Footstep", &HumanoidNPC::Footstep);
    // The smash clip's blow, for a robot.
    fields.Operation("Smash", &HumanoidNPC::Smash);
}

void HumanoidNPC::OnCreate() {
    // The override replaces the base method, and without this call the slow update that OnStep
    // uses would not exist.
    BaseNPC::OnCreate();
    stepsAudio = Get<engine::AudioSource>();
}

void HumanoidNPC::Footstep() {
    // The empty list has to be ruled out before the remainder below, which would divide by zero.
    if (!stepsAudio || Footsteps.empty()) return;
    // Wrapped before use, so the index fits even if the list has become shorter. With three clips
    // the steps play 0, 1, 2, and then 3 wraps to 0. An unset clip is silent but still takes its
    // turn.
    nextStep %= Footsteps.size();
    if (const auto& clip = Footsteps[nextStep]) stepsAudio->PlayOneShot(clip);
    ++nextStep;
}

void HumanoidNPC::Smash() {
    // Null when there is no controller or the current one is not the smart kind, so a smash clip
    // played then does nothing.
    auto* smart = dynamic_cast<SmartHumanoidController*>(CurrentController());
    // The fists come down as the animation says, but the blow is the fighter's, and held as its shots are.
    if (smart == nullptr || !smart->AnimationController || !smart->MayStrike()) return;
    smart->AnimationController->Smash(StatusNpc.Get(), {&Owner()});
}

}  // namespace game
