#include "game/camera/collision/CameraCollision.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Application.h"
#include "game/camera/CameraManager.h"
#include "game/camera/MultiCamera.h"
#include "game/foundation/Instances.h"
#include "game/input/GameInput.h"

namespace game {

REGISTER_TYPE(CollisionConfig);
REGISTER_TYPE(CameraCollision);
REGISTER_TYPE(IgnoreCollision);
REGISTER_TYPE(TransparentCollision);

void CollisionConfig::LoadDefault() {
    for (const char* name : {"Default", "Transformer"}) {
        ParamSet& set = AddSet(name);
        set["CollisionAlgorithm"] =
            std::make_unique<SelectionParam>(0, std::vector<std::string>{"Simple", "Spherical", "Volumetric"});
        set["MinDistance"] = std::make_unique<RangeParam>(0.5f, 0, 10);
        set["RaycastTolerance"] = std::make_unique<RangeParam>(0.5f, 0, 1);
        set["SphereCastRadius"] = std::make_unique<RangeParam>(0.1f, 0, 1);
        set["SphereCastTolerance"] = std::make_unique<RangeParam>(0.5f, 0, 1);
        set["ConeRadius"] = std::make_unique<Vector2Param>(engine::Vec2{0.5f, 1});
        set["ConeSegments"] = std::make_unique<RangeParam>(3, 3, 10);
        set["TargetSphereRadius"] = std::make_unique<RangeParam>(0.5f, 0, 1);
        set["HeadOffset"] = std::make_unique<RangeParam>(1.6f, 0, 10);
        set["NearClipPlane"] = std::make_unique<RangeParam>(0.01f, 0, 1);
        set["ClipSpeed"] = std::make_unique<RangeParam>(0.05f, 0, 1);
        set["ReturnSpeed"] = std::make_unique<RangeParam>(0.4f, 0, 1);
        set["TargetClipSpeed"] = std::make_unique<RangeParam>(0.1f, 0, 1);
        set["ReturnTargetSpeed"] = std::make_unique<RangeParam>(0.1f, 0, 1);
        set["IgnoreCollisionTag"] = std::make_unique<StringParam>("Player");
        set["TransparentCollisionTag"] = std::make_unique<StringParam>("CameraTransparent");
    }
}

void CameraCollision::Describe(engine::Fields<CameraCollision>& fields) {
    fields.Add("Enabled", &CameraCollision::Enabled);
    // After the stack and the tables, before the input and the director.
    fields.Order(-30);
}

CameraCollision* CameraCollision::Instance() {
    return Instances::Find<CameraCollision>();
}

namespace {

/// The nearest solid point under a screen point, for the input layer's waypoints.
bool FindWaypoint(engine::Vec2 screen, engine::Vec3& pos) {
    CameraManager* director = CameraManager::Instance();
    CameraCollision* collision = CameraCollision::Instance();
    if (!director || !director->CameraStack || !collision) return false;
    const std::vector<engine::RaycastHit> hits = engine::App().State<engine::Physics>().RaycastAll(
        director->CameraStack->ScreenPointToRay(screen), engine::Physics::kFarthest, CastOptions());
    if (hits.empty()) return false;
    for (const engine::RaycastHit& hit : hits) {
        if (hit.Collider && collision->GetCollisionClass(*hit.Collider) == CollisionClass::Collision) {
            pos = hit.Point;
            return true;
        }
    }
    return true;
}

constexpr float kSameHeadSqrDistance = 0.01f * 0.01f;
/// Metres behind the look-at point that the room kept from a still body never brings the camera nearer than: closer,
/// he himself would fade out as he walked past a parked bike.
constexpr float kLeastForBodies = 2;

/// How far behind `origin` the camera stands, along -`dir`, once kept `least` metres from the head: `behind` itself
/// where that place is far enough from it, else where the line back leaves the head's room. A look-at point over
/// the shoulder leaves the camera free to come right up to a wall behind him; one at the head keeps it `least` back.
float OutsideHead(float behind, const engine::Vec3& origin, const engine::Vec3& dir, const engine::Vec3& head,
                  float least) {
    const engine::Vec3 fromHead = origin - head;
    const float along = engine::Dot(fromHead, dir);
    const float room = along * along - engine::SqrLength(fromHead) + least * least;
    if (room <= 0) return behind;
    const float nearer = along - std::sqrt(room);
    const float farther = along + std::sqrt(room);
    return behind > nearer && behind < farther ? farther : behind;
}

}  // namespace

void CameraCollision::OnCreate() {
    Instances::Register(*this);
    GameInput::SetWaypointFinder(&FindWaypoint);
    CameraManager* director = CameraManager::Instance();
    if (!director) throw std::logic_error("The camera collision needs a camera director on the rig");
    cameraStack = director->CameraStack ? director->CameraStack.Get() : director->Get<MultiCamera>();
    config = Get<CollisionConfig>();
    if (!config) throw std::logic_error("The camera collision needs a CollisionConfig on its object");
    targetCollision = std::make_unique<TargetCollision>(*config);
    simpleCollision = std::make_unique<SimpleCollision>(*config);
    sphericalCollision = std::make_unique<SphericalCollision>(*config);
    volumetricCollision = std::make_unique<VolumetricCollision>(*config);
}

void CameraCollision::OnEnable() {
    if (appliedNearPlane || !config) return;
    appliedNearPlane = true;
    standartNeapClipPlane = config->GetFloat("NearClipPlane");
    cameraNearClipPlanes = standartNeapClipPlane;
    if (cameraStack) cameraStack->SetNearClipPlane(standartNeapClipPlane);
}

void CameraCollision::OnDestroy() {
    Instances::Unregister(*this);
}

void CameraCollision::ProcessCollision(const engine::Vec3& cameraTarget, const engine::Vec3& targetHead,
                                       const engine::Vec3& dir, float distance, float& collisionTarget,
                                       float& collisionDistance) {
    Allow(cameraTarget, targetHead, dir, distance, ViewBlockers::All, true, collisionTarget, collisionDistance);
    ControllCameraNearClipPlanes(collisionDistance);
}

engine::Vec3 CameraCollision::AllowedCamera(const engine::Vec3& cameraTarget, const engine::Vec3& targetHead,
                                            const engine::Vec3& dir, float distance, bool fixedWorldOnly) {
    float target = 1, clear = distance;
    const engine::Vec3 origin =
        Allow(cameraTarget, targetHead, dir, distance, fixedWorldOnly ? ViewBlockers::FixedWorld : ViewBlockers::All,
              false, target, clear);
    return origin - dir * clear;
}

engine::Vec3 CameraCollision::Allow(const engine::Vec3& cameraTarget, const engine::Vec3& targetHead,
                                    const engine::Vec3& dir, float distance, ViewBlockers blockers, bool roomFromBodies,
                                    float& collisionTarget, float& collisionDistance) {
    if (!Enabled || !config) {
        collisionTarget = 1;
        collisionDistance = distance;
        return cameraTarget;
    }
    collisionTarget = targetCollision->CalculateTarget(targetHead, cameraTarget);
    // Flown fast, the chase point trails him by more than that short ray reaches, and a palm's trunk he has just
    // passed may stand between his head and it: the point would lie in the trunk, where no view back from it is
    // clear. The rest of the line is looked along too.
    collisionTarget = std::min(collisionTarget, targetCollision->CalculateTrailingTarget(targetHead, cameraTarget));
    const engine::Vec3 origin = targetHead + (cameraTarget - targetHead) * collisionTarget;
    ViewCollision* test = GetCollisionAlgorithm(config->GetSelection("CollisionAlgorithm"));
    float clear = test ? test->Process(origin, dir, distance, blockers) : distance;
    // Over his shoulder the line back from the look-at point passes by what stands right behind his head, a
    // trunk or a post, which would then hide him: the camera comes in before that too.
    if (test && engine::SqrDistance(origin, targetHead) > kSameHeadSqrDistance) {
        clear = std::min(clear, test->Process(targetHead, dir, distance, blockers));
    }
    // Walked past a parked motorcycle, the lens ran by its side and its saddle filled the picture: what stands by
    // the camera's way keeps a little room from it. Only where the camera goes, not in the views a mode weighs: the
    // room behind him is there, and a view turned aside from a bike swung about as he passed it.
    if (test && roomFromBodies && clear > kLeastForBodies) {
        clear =
            std::max(kLeastForBodies, ViewCollision::ClearOfStillBodies(
                                          origin, dir, clear, config->GetString(TargetCollision::Ignorecollisiontag),
                                          config->GetString(TargetCollision::Transparentcollisiontag)));
    }
    // The least distance is the camera's from his head, not from the point it looks at: over his shoulder it
    // comes in to the wall behind him, and never into his head.
    collisionDistance = OutsideHead(clear, origin, dir, targetHead, config->GetFloat("MinDistance"));
    return origin;
}

engine::Vec3 CameraCollision::KeepInView(const engine::Vec3& lookAt, const engine::Vec3& camera) {
    const float distance = engine::Distance(lookAt, camera);
    if (!Enabled || !config || distance <= engine::kSmallestFloat) return camera;
    ViewCollision* test = GetCollisionAlgorithm(config->GetSelection("CollisionAlgorithm"));
    if (!test) return camera;
    const engine::Vec3 forward = (lookAt - camera) / distance;
    const float clear =
        std::max(test->Process(lookAt, forward, distance, ViewBlockers::All), config->GetFloat("MinDistance"));
    return clear < distance ? lookAt - forward * clear : camera;
}

void CameraCollision::ControllCameraNearClipPlanes(float collisionDistance) {
    const float wanted =
        collisionDistance >= DistanceToSwitchNearClipPlanes ? standartNeapClipPlane : LowDistanceNearClipPlanes;
    // The stack puts its main camera's near plane back to its own whenever the far distance is laid out again (the
    // quality settings do so as the game starts), so the camera's plane is what is compared, not the one last given.
    if (wanted == cameraNearClipPlanes && (!cameraStack || cameraStack->nearClipPlane() == wanted)) return;
    cameraNearClipPlanes = wanted;
    if (cameraStack) cameraStack->SetNearClipPlane(wanted);
}

float CameraCollision::GetClipSpeed() const {
    return config->GetFloat("ClipSpeed");
}
float CameraCollision::GetReturnSpeed() const {
    return config->GetFloat("ReturnSpeed");
}
float CameraCollision::GetTargetClipSpeed() const {
    return config->GetFloat("TargetClipSpeed");
}
float CameraCollision::GetReturnTargetSpeed() const {
    return config->GetFloat("ReturnTargetSpeed");
}
float CameraCollision::GetHeadOffset() const {
    return config->GetFloat("HeadOffset");
}
float CameraCollision::GetRaycastTolerance() const {
    return config->GetFloat("RaycastTolerance");
}

CollisionClass CameraCollision::GetCollisionClass(const engine::Collider& collider) const {
    return ViewCollision::GetCollisionClass(collider, config->GetString(TargetCollision::Ignorecollisiontag),
                                            config->GetString(TargetCollision::Transparentcollisiontag));
}

void CameraCollision::SetCollisionConfig(const std::string& modeName) {
    if (config) config->SetCameraMode(modeName);
}

ViewCollision* CameraCollision::GetCollisionAlgorithm(const std::string& name) {
    if (name == "Simple") return simpleCollision.get();
    if (name == "Spherical") return sphericalCollision.get();
    if (name == "Volumetric") return volumetricCollision.get();
    return nullptr;
}

void IgnoreCollision::Describe(engine::Fields<IgnoreCollision>& fields) {
    fields.Add("NeededCameraMods", &IgnoreCollision::NeededCameraMods);
}

bool IgnoreCollision::IsWorkingForCurrentCamera() const {
    if (NeededCameraMods.empty()) return true;
    const CameraManager* director = CameraManager::Instance();
    const CameraMode* mode = director ? director->GetCurrentCameraMode() : nullptr;
    return mode && std::find(NeededCameraMods.begin(), NeededCameraMods.end(), mode->Type()) != NeededCameraMods.end();
}

}  // namespace game
