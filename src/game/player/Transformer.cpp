/*
 * Changes a body between a robot and a drivable car, for the player and for NPCs. Transform checks
 * the cooldown and the free room, then starts one of two routines: ToCar folds the robot and
 * attaches it to a car from the pool, and ToRobot detaches it, gives the car up and unfolds the
 * robot. The flag `transformating` and `currentForm` tell the other methods which stage the body
 * is in, and `car` is set only between taking a car and releasing it. DeInit and ResetToRobotForm
 * can stop a routine halfway, so they must themselves restore what its remaining steps would have
 * restored. CarTransformer prepares a car that stands for a robot by giving it that robot's health
 * and defence.
 */
#include "game/player/Transformer.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/camera/CameraManager.h"
#include "game/camera/effects/EffectManager.h"
#include "game/camera/effects/Effects.h"
#include "game/combat/HitEntity.h"
#include "game/foundation/audio/PointSoundManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/input/panels/Controls.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/controllers/BaseControllerNPC.h"
#include "game/player/AnimationController.h"
#include "game/player/BodyGuards.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleStatus.h"

namespace game {

REGISTER_TYPE(Transformer);
REGISTER_TYPE(CarTransformer);

namespace transformer {

// The offset is in the body's own axes. With no rotation, a robot at (10, 0, 5) and an offset of
// (0, 1, 2) put the car at (10, 1, 7).
engine::Vec3 CarPlace(const engine::Vec3& position, const engine::Quat& rotation, const engine::Vec3& carOffset) {
    return position + rotation * carOffset;
}

// Undoes CarPlace when given the same rotation and offset: the car at (10, 1, 7) gives (10, 0, 5)
// again.
engine::Vec3 RobotPlace(const engine::Vec3& carPosition, const engine::Quat& rotation, const engine::Vec3& carOffset) {
    return carPosition - rotation * carOffset;
}

}  // namespace transformer

namespace {

// Without a sound manager in the world the call does nothing.
void PlayAt(const engine::Vec3& point, TypeOfSound type) {
    if (auto* sounds = engine::App().World().FindOfType<PointSoundManager>()) sounds->PlaySoundAtPoint(point, type);
}

}  // namespace

void Transformer::Describe(engine::Fields<Transformer>& fields) {
    fields.Add("DebugLog", &Transformer::DebugLog);
    fields.Add("currentForm", &Transformer::currentForm);
    fields.Add("robotModel", &Transformer::robotModel);
    fields.Add("transformationModel", &Transformer::transformationModel);
    fields.Add("mainAnimator", &Transformer::mainAnimator);
    fields.Add("transformAnimator", &Transformer::transformAnimator);
    fields.Add("timeToTPose", &Transformer::timeToTPose);
    fields.Add("timeToTransformation", &Transformer::timeToTransformation);
    fields.Add("carPrefab", &Transformer::carPrefab);
    fields.Add("carOffset", &Transformer::carOffset);
    fields.Add("transformationCollider", &Transformer::transformationCollider);
    fields.Add("isPlayer", &Transformer::isPlayer);
    fields.Add("animationDirection", &Transformer::animationDirection);
    fields.Add("SpaceCheckMask", &Transformer::SpaceCheckMask);
    fields.Add("transformationTryCD", &Transformer::transformationTryCD);
}

void Transformer::OnCreate() {
    Init(TransformerForm::Robot);
}

void Transformer::Init(TransformerForm form) {
    // Only the first call takes effect until DeInit clears the flag, so ToRobot may call Init on a
    // body that is already set up without disturbing its form.
    if (inited) return;
    inited = true;
    if (robotModel) robotModel->SetActive(true);
    currentForm = form;
    if (!mainAnimator) mainAnimator = Get<engine::Animator>();
    if (transformationModel) {
        if (!transformAnimator) transformAnimator = transformationModel->FindInChildren<engine::Animator>(true);
        transformationModel->SetActive(false);
    }
    mainController = Get<AnimationController>();
    owner = Get<HitEntity>();
    rb = Get<engine::Rigidbody>();
    if (transformationCollider) {
        trColSize = transformationCollider->Size();
        trColCenter = transformationCollider->Owner().LocalPosition();
        transformationCollider->SetSize(engine::Vec3(0.001f));
        transformationCollider->Owner().SetActive(false);
    }
    if (DebugLog) engine::LogInfo("Заинициэйтился");
}

void Transformer::DeInit() {
    // Taken before anything is reset, since the lines below clear the flag this is read from.
    const bool changed = transformating || currentForm == TransformerForm::Car;
    transformation.Stop();
    transformating = false;
    // Its controller goes back to the pool with it, and must come out of it running.
    SetNpcControllerEnabled(true);
    // Dead as a car (shot at the wheel, drowned in it), the robot leaves its car behind in the street: it takes a
    // health of its own, or every knock on it would still land on the dead robot, and the robot's revival on it.
    if (car && currentForm == TransformerForm::Car) {
        if (VehicleStatus* status = car->GetVehicleStatus(); status && owner && status->SharesHealthWith(owner.Get())) {
            status->SharedHealthWith(nullptr);
            status->Health.StatDisplay = nullptr;
            status->Health.Setup();
        }
        car = nullptr;
    }
    if (transformationCollider) transformationCollider->Owner().SetActive(false);
    if (transformationModel) transformationModel->SetActive(false);
    // Put away as it unfolded (the traffic cleared round it, or shot as it came out), a robot went back to the pool
    // as it was then, its body hidden and held fixed: its next life stood unseen where it was set down and never
    // moved. It goes back standing as a robot.
    if (changed && !isPlayer) {
        if (transformAnimator) transformAnimator->SetBool("Transformating", false);
        if (robotModel) robotModel->SetActive(true);
        if (mainAnimator) mainAnimator->SetEnabled(true);
        if (rb) rb->SetIsKinematic(false);
        currentForm = TransformerForm::Robot;
    }
    // Lets the next Init set the body up again.
    inited = false;
}

void Transformer::OnFrame() {
    if (isPlayer && !transformating && Controls::GetButtonDown("Action")) Transform();
    // Following the flag every frame spares the routines from switching root motion themselves;
    // during a change the animation does not move the body.
    if (mainAnimator) mainAnimator->ApplyRootMotion = !transformating;
}

void Transformer::OnStep() {
    // The robot is still hit as a car's driver figure, and drowns with it: its car shows that damage.
    if (car && currentForm == TransformerForm::Car)
        if (VehicleStatus* status = car->GetVehicleStatus()) status->PullSharedHealth();
    if (!transformating || currentForm != TransformerForm::Robot || !transformationCollider) return;
    // The box grows in step with the fold, counted from the start time that ToCar sets. In a
    // change of 2 seconds, 0.5 seconds gives t = 0.25 and a quarter of the full size on each axis.
    // A duration of zero gives the full size at once instead of dividing by zero.
    const float t =
        timeToTransformation > 0
            ? std::clamp(static_cast<float>((World().Time().Now() - transformationStartTime) / timeToTransformation),
                         0.0f, 1.0f)
            : 1.0f;
    // The floor keeps each axis above zero at t = 0, where the product alone would vanish.
    transformationCollider->SetSize(glm::max(trColSize * t, engine::Vec3(0.001f)));
}

void Transformer::Transform() {
    // With no car given, ToRobot works on the one that ToCar stored.
    Transform(nullptr, nullptr);
}

void Transformer::Transform(DrivableVehicle* existingCar, HitEntity* target) {
    const double now = World().Time().Now();
    // A call that comes too early or during a change is dropped without a sound.
    if (now - transformationTryTime < transformationTryCD || transformating) return;
    // Stamped before the room is checked, so a refused try also starts the cooldown. With a
    // cooldown of 1 second, a try refused at 5.0 makes one at 5.6 be ignored, and the next can
    // come at 6.0.
    transformationTryTime = now;
    bool started = false;
    if (currentForm == TransformerForm::Car && EnoughSpaceForRobot()) {
        transformation = Start(ToRobot(existingCar, target));
        started = true;
    } else if (currentForm == TransformerForm::Robot && EnoughSpaceForCar()) {
        transformation = Start(ToCar());
        started = true;
    }
    PlayAt(Position(), started ? TypeOfSound::TransformationMain : TypeOfSound::Fail);
}

bool Transformer::EnoughSpaceForCar() {
    if (currentForm == TransformerForm::Car) return true;
    if (!transformationCollider) return true;
    const engine::Object& box = transformationCollider->Owner();
    // Terrain is masked out, so touching the ground does not count as a lack of room.
    const engine::LayerMask mask = SpaceCheckMask.Mask & ~engine::MaskOf(engine::LayerNamed("Terrain"));
    // While the box stays at the local position that Init recorded, the difference is zero and the
    // centre is the box's own position.
    const engine::Vec3 center = box.Position() + box.Rotation() * (trColCenter - box.LocalPosition());
    // The size recorded by Init is used, because the collider itself is shrunk between changes.
    // The query takes half extents: a size of (2, 1, 4) at scale 1 gives (1, 0.5, 2).
    const engine::Vec3 half = trColSize * box.LocalScale() * 0.5f;
    for (engine::Collider* collider : engine::App().State<engine::Physics>().OverlapBox(
             center, half, box.Rotation(), {mask, engine::QueryTriggers::Ignore})) {
        // The body's own colliders lie within the box too; those that lead up to this Transformer
        // are not obstacles.
        if (collider->FindInParents<Transformer>() != this) return false;
    }
    return true;
}

bool Transformer::EnoughSpaceForRobot() {
    if (currentForm == TransformerForm::Robot) return true;
    // ToCar makes the car the body's parent, so without a parent there is no car to climb out of
    // and nothing to measure.
    if (!Owner().Parent()) return true;
    const engine::Vec3 car = Owner().Parent()->Position();
    // The ray starts a little above the spot where the robot would stand and looks straight up for
    // headroom.
    const engine::Vec3 from = transformer::RobotPlace(car, Rotation(), carOffset) + engine::kUp * 0.2f;
    auto hit = engine::App().State<engine::Physics>().Raycast({from, engine::kUp}, kRobotRoomHeight,
                                                              {SpaceCheckMask.Mask, engine::QueryTriggers::Ignore});
    // The car being left may itself be hit, as the robot's spot can lie within it; that hit does
    // not count as an obstacle.
    return !hit || hit->Collider->FindInParents<DrivableVehicle>() == Owner().Parent()->Get<DrivableVehicle>();
}

void Transformer::PlayerLooksAt(bool on) {
    if (mainController) mainController->useIKLook = on;
}

// Shared by the gradual change, which passes true, and the immediate reset, which passes false.
// Both call it before PlaceBesideCar and ReleaseCar, while the car is still there.
void Transformer::PlayerLeavesCar(bool transformer) {
    if (mainController) mainController->ExitAnimStart();
    // The body is put beside the car on purpose: that jump is no tunnelling move.
    if (auto* guard = Get<DontGoThroughThings>()) guard->SetPrevPostion(Position());
    if (auto* interactions = PlayerInteractionsManager::Instance()) interactions->InstantExitVehicle(transformer);
}

// Runs in three stages parted by two waits: the robot prepares, the folding model plays, then the
// car takes over. `transformating` stays true throughout so that Transform refuses a second start,
// and each way out must clear it.
engine::Routine Transformer::ToCar() {
    transformating = true;
    if (DebugLog) engine::LogInfo("Начал проигрывать трансформацию");
    if (isPlayer) {
        PlayerLooksAt(false);
        if (auto* camera = CameraManager::Instance()) {
            if (CameraMode* mode = camera->GetCurrentCameraMode()) mode->SetCameraConfigMode("Default");
        }
        // Turned into a car at a sprint, the run's shake does not go on in the car.
        if (EffectManager* effects = EffectManager::Instance()) {
            if (auto* shake = effects->Get<SprintShake>()) shake->Stop();
        }
    }
    co_await engine::Seconds(timeToTPose);
    // The animator is left running through the first wait and stops only when the robot model is
    // about to be hidden.
    if (mainAnimator) mainAnimator->SetEnabled(false);
    // Taken after the first wait, because OnStep measures the growth of the box from here and not
    // from the button press.
    transformationStartTime = World().Time().Now();
    if (transformationCollider) {
        transformationCollider->SetSize(engine::Vec3(0.001f));
        transformationCollider->Owner().SetActive(true);
    }
    if (rb) {
        // A kinematic body is not moved by gravity or collisions while it folds. It stays so while
        // the car is out, until ToRobot or ResetToRobotForm releases it at the end.
        rb->SetIsKinematic(true);
        rb->SetVelocity(engine::kZero);
    }
    if (robotModel) robotModel->SetActive(false);
    if (transformationModel) transformationModel->SetActive(true);
    if (transformAnimator) {
        // The two changes send the same value with opposite signs: with animationDirection at 1
        // this one sends -1 and ToRobot sends 1.
        transformAnimator->SetFloat("SpeedMultipler", -animationDirection);
        transformAnimator->SetBool("Transformating", true);
    }
    co_await engine::Seconds(timeToTransformation);
    if (transformAnimator) transformAnimator->SetBool("Transformating", false);
    if (transformationModel) transformationModel->SetActive(false);
    // Set only after the fold has played, which also ends the growth of the box in OnStep.
    currentForm = TransformerForm::Car;
    if (transformationCollider) transformationCollider->Owner().SetActive(false);
    if (DebugLog) engine::LogInfo("Закончил проигрывать трансформацию");
    if (isPlayer && mainController) mainController->ExitAnimEnd();
    if (!carPrefab) {
        transformating = false;
        co_return;
    }
    engine::Object* copy = PoolManager::Instance().GetFromPool(
        *carPrefab, transformer::CarPlace(Position(), Rotation(), carOffset), Rotation());
    car = copy ? copy->Get<DrivableVehicle>() : nullptr;
    if (!car) {
        transformating = false;
        co_return;
    }
    // Assigning Health hands its StatDisplay to the car as well, which is why ReleaseCar and
    // DeInit clear that pointer before the car goes on without the robot.
    if (VehicleStatus* status = car->GetVehicleStatus(); status && owner) {
        // One health for both forms while the car is out: the car takes the robot's and gives it back.
        status->Health = owner->Health;
        status->SharedHealthWith(owner.Get());
        status->Defence = owner->Defence;
        status->Faction = owner->Faction;
    }
    if (engine::Rigidbody* body = car->MainRigidbody(); body && rb) body->SetVelocity(rb->Velocity());
    // EnoughSpaceForRobot later finds the car through this parent link. For an NPC, ToRobot and
    // ResetToRobotForm undo it themselves; for the player they leave through the interactions
    // manager.
    Owner().SetParent(&car->Owner(), true);
    if (isPlayer) {
        if (auto* interactions = PlayerInteractionsManager::Instance()) interactions->InstantEnterVehicle(*car, true);
    }
    transformating = false;
    // An NPC's own controller rests while its body rides in the car; ToRobot, ResetToRobotForm and
    // DeInit each switch it back on.
    SetNpcControllerEnabled(false);
}

// Does nothing for the player, nor for a body with no NPC or no current controller, so callers
// need not check.
void Transformer::SetNpcControllerEnabled(bool on) {
    if (isPlayer) return;
    auto* npc = Get<BaseNPC>();
    if (BaseControllerNPC* controller = npc ? npc->CurrentController() : nullptr) controller->SetEnabled(on);
}

// Must run before ReleaseCar, which clears `car`. Only the car's heading is taken, so the robot
// stands upright even when the car is tilted.
void Transformer::PlaceBesideCar() {
    if (!car) return;
    const engine::Vec3 forward = car->Forward();
    // A forward of (0.6, 0.8, 0) is flattened to (0.6, 0, 0) and normalised to (1, 0, 0). A car
    // pointing straight up or down leaves almost no horizontal part to normalise, so a fixed
    // forward is used instead.
    const engine::Vec3 flat = engine::SqrLength(engine::Vec3{forward.x, 0, forward.z}) > 1e-6f
                                  ? engine::Normalized(engine::Vec3{forward.x, 0, forward.z})
                                  : engine::kForward;
    const engine::Quat heading = engine::LookRotation(flat);
    SetPosition(transformer::RobotPlace(car->Position(), heading, carOffset));
    SetRotation(heading);
}

void Transformer::ReleaseCar() {
    if (!car) return;
    // The local reference keeps the car at hand while the member is cleared first, so from here on
    // this body no longer counts it as its own.
    engine::Ref<DrivableVehicle> released = car;
    car = nullptr;
    if (VehicleStatus* status = released->GetVehicleStatus()) {
        // A robot's own car gave it each change as it came; a traffic car stood for the robot with health of its
        // own, and the robot comes out of it as damaged as it was.
        if (owner && !status->SharesHealthWith(owner.Get())) owner->Health.Set(status->Health.Current);
        status->SharedHealthWith(nullptr);
        // The car goes back to the pool: it must not keep driving the robot's health bar, nor reset it.
        status->Health.StatDisplay = nullptr;
        status->Health.Setup();
    }
    // A car that the pool does not take back is destroyed, so it is not left standing beside the
    // robot.
    if (!PoolManager::Instance().ReturnToPool(&released->Owner())) released->Owner().Destroy();
}

// The car is given up before the wait and the form changes only after it, so the robot unfolds on
// the car's spot with the car already gone. For that time `transformating` is true and `car` is
// null.
engine::Routine Transformer::ToRobot(engine::Ref<DrivableVehicle> existingCar, engine::Ref<HitEntity> target) {
    transformating = true;
    // A car handed in replaces the stored one, so the placing and releasing below work alike for a
    // traffic car and for the robot's own.
    if (existingCar) {
        Init(TransformerForm::Robot);
        car = existingCar;
    }
    if (rb) rb->SetIsKinematic(true);
    if (isPlayer) PlayerLooksAt(false);
    // An NPC does not walk or fight while it unfolds.
    SetNpcControllerEnabled(false);
    if (robotModel) robotModel->SetActive(false);
    if (transformationModel) transformationModel->SetActive(true);
    if (transformAnimator) {
        transformAnimator->SetFloat("SpeedMultipler", animationDirection);
        transformAnimator->SetBool("Transformating", true);
    }
    if (isPlayer) {
        PlayerLeavesCar(true);
    } else {
        Owner().SetParent(nullptr, true);
    }
    // Placed after the body has left the car, so the leaving cannot move it from this spot, and
    // before ReleaseCar, since the place is worked out from the car.
    PlaceBesideCar();
    ReleaseCar();
    co_await engine::Seconds(timeToTransformation);
    if (transformAnimator) transformAnimator->SetBool("Transformating", false);
    if (robotModel) robotModel->SetActive(true);
    if (transformationModel) transformationModel->SetActive(false);
    if (mainAnimator) mainAnimator->SetEnabled(true);
    currentForm = TransformerForm::Robot;
    // Physics takes the body back only now, when the robot model is showing and its animator runs
    // again.
    if (rb) rb->SetIsKinematic(false);
    if (mainController) mainController->SetEnabled(true);
    SetNpcControllerEnabled(true);
    if (isPlayer) {
        PlayerLooksAt(true);
        if (mainController) mainController->ExitAnimEnd();
    }
    transformating = false;
    // A robot of the traffic stands up to fight whom its car chased.
    if (!isPlayer && target)
        if (auto* npc = Get<BaseNPC>()) npc->OnAlarm(target.Get());
}

// Reaches the end state of ToRobot at once, without animation or waiting. If ToRobot was stopped
// during its wait, `car` is already null, so placing and releasing do nothing and only the models,
// physics and flags are put right.
void Transformer::ResetToRobotForm() {
    if (currentForm == TransformerForm::Robot) return;
    // Stopped first, or a routine waiting on its timer would wake later and carry on over the
    // state set here.
    transformation.Stop();
    if (isPlayer) {
        PlayerLeavesCar(false);
    } else {
        Owner().SetParent(nullptr, true);
    }
    PlaceBesideCar();
    ReleaseCar();
    if (mainAnimator) mainAnimator->SetEnabled(true);
    if (robotModel) robotModel->SetActive(true);
    if (transformationModel) transformationModel->SetActive(false);
    if (rb) rb->SetIsKinematic(false);
    currentForm = TransformerForm::Robot;
    transformating = false;
    SetNpcControllerEnabled(true);
    if (isPlayer && mainController) mainController->ExitAnimEnd();
}

void CarTransformer::Describe(engine::Fields<CarTransformer>& fields) {
    fields.Add("NPCRobotPrefab", &CarTransformer::NPCRobotPrefab);
}

// The car's health is a copy and is not shared as in ToCar, so ReleaseCar must carry what is left
// of it over to the robot. Without a prefab, a HitEntity on it or a VehicleStatus, the car keeps
// its own values.
void CarTransformer::OnStart() {
    if (!NPCRobotPrefab) return;
    auto* robot = NPCRobotPrefab->Get<HitEntity>();
    auto* status = FindInChildren<VehicleStatus>(true);
    if (!robot || !status) return;
    // A copy: the template's health must not take the car's damage, nor pass it to every other such car. The car
    // is the robot in disguise: as hard to hurt, and worth as much to destroy.
    status->Health = robot->Health;
    status->Health.StatDisplay = nullptr;
    status->Health.Setup();
    status->Defence = robot->Defence;
    status->ExperienceForAKill = robot->ExperienceForAKill;
}

// Plays impact sounds only; it changes no health and no state.
void Transformer::OnContactEnter(const engine::Contact& contact) {
    if (contact.Points.empty() || !contact.Other) return;
    const engine::Object& other = contact.Other->Owner();
    static const int terrain = engine::LayerNamed("Terrain");
    static const int character = engine::LayerNamed("Character");
    static const int smallDynamic = engine::LayerNamed("SmallDynamic");
    static const int streetProp = engine::LayerNamed("StreetProp");
    if (other.Layer == terrain) return;
    // The sign of the approach speed does not matter, only how hard the two meet.
    const float speed = std::abs(contact.ApproachSpeed());
    // A contact at exactly the threshold is still silent.
    if (speed <= relativeSpeedForHitSmallDynamic) return;
    const engine::Vec3 at = contact.Points.front().Point;
    if (other.Layer == character) {
        PlayAt(at, TypeOfSound::CarHitHuman);
    } else if ((other.Layer == smallDynamic || other.Layer == streetProp) &&
               !contact.Other->FindInParents<engine::Rigidbody>()) {
        PlayAt(at, speed >= relativeSpeedForStrongHit ? TypeOfSound::StrongCarHit : TypeOfSound::CarHit);
    }
}

}  // namespace game
