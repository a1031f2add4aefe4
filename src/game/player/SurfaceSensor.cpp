/*
 * Works out whether a body is in water, above water or above ground, and how high those surfaces
 * lie. Trigger events keep a count of the water volumes around the body; each step turns that
 * count into the in-water flag and then folds the hits of a downward ray into the other flags and
 * heights. The flag has to be set first, because the fold treats water hits differently for a body
 * already in water. The player's sensor runs the same step and then passes the result on to
 * drowning and to the underwater effect.
 */
#include "game/player/SurfaceSensor.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Application.h"
#include "game/camera/UnderwaterEffect.h"
#include "game/foundation/app/GameManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"

namespace game {
namespace {

int WaterLayer() {
    static const int layer = engine::LayerNamed("Water");
    return layer;
}

}  // namespace

REGISTER_TYPE(WaterSensor);
REGISTER_TYPE(SurfaceSensor);
REGISTER_TYPE(PlayerSurfaceSensor);

void WaterSensor::Describe(engine::Fields<WaterSensor>& fields) {
    fields.Add("DebugLog", &WaterSensor::DebugLog);
}

void WaterSensor::Init() {
    CheckSurface();
}

void WaterSensor::Reset() {
    lastEnteredTrigger = nullptr;
    waterTriggersCount = 0;
    waterHeight = defaultSurfaceHeight;
    pack = {};
}

void WaterSensor::CheckSurface() {
    pack.InWater = waterTriggersCount > 0;
}

void WaterSensor::OnTriggerEnter(engine::Collider& other) {
    // A repeated enter from the trigger met last is dropped, so it does not raise the count twice.
    if (other.Owner().Layer != WaterLayer() || lastEnteredTrigger.Get() == &other) return;
    waterHeight = other.Owner().Position().y;
    ++waterTriggersCount;
    lastEnteredTrigger = &other;
    if (DebugLog) engine::LogInfo("Вошел в триггер: {} {}", waterTriggersCount, other.Owner().Name);
}

void WaterSensor::OnTriggerExit(engine::Collider& other) {
    if (other.Owner().Layer != WaterLayer()) return;
    if (lastEnteredTrigger.Get() == &other) lastEnteredTrigger = nullptr;
    // Held at zero, so an exit whose enter was counted before a Reset cannot make the count
    // negative.
    waterTriggersCount = std::max(0, waterTriggersCount - 1);
    if (DebugLog && GameManager::ShowDebugs()) engine::LogInfo("Вышел из триггера: {}", waterTriggersCount);
}

void WaterSensor::OnEnable() {
    if (DebugLog && GameManager::ShowDebugs()) engine::LogInfo("Сенсор воды проснулся.");
}

void WaterSensor::OnStep() {
    CheckSurface();
}

SurfaceReading FoldSurfaceHits(std::span<const engine::RaycastHit> hits, int waterLayer, bool inWater,
                               const SurfaceReading& previous) {
    // Only the heights are carried over; both flags start false and must be earned again by this
    // step's hits.
    SurfaceReading reading{.GroundHeight = previous.GroundHeight, .WaterHeight = previous.WaterHeight};
    for (const engine::RaycastHit& hit : hits) {
        const float height = hit.Point.y;
        if (hit.Collider->Owner().Layer == waterLayer) {
            if (!inWater) reading.WaterHeight = reading.AboveWater ? std::max(reading.WaterHeight, height) : height;
            reading.AboveWater = true;
        } else {
            // AboveGround doubles as the mark of a first hit. With a previous height of 9 and
            // ground hits at 2 and then 5, the height becomes 2 and then 5; the old 9 takes no
            // part in the maximum.
            reading.GroundHeight = reading.AboveGround ? std::max(reading.GroundHeight, height) : height;
            reading.AboveGround = true;
        }
    }
    // The loop sets the flag for any water hit, so it is cleared here: in water and above water
    // exclude each other.
    if (inWater) reading.AboveWater = false;
    return reading;
}

void SurfaceSensor::Describe(engine::Fields<SurfaceSensor>& fields) {
    fields.Extends<WaterSensor>();
    fields.Add("SurfaceLayerMask", &SurfaceSensor::SurfaceLayerMask);
    fields.Add("TransformPositionOffset", &SurfaceSensor::TransformPositionOffset);
    fields.Add("CheckingRayLenght", &SurfaceSensor::CheckingRayLenght);
}

void SurfaceSensor::Reset() {
    WaterSensor::Reset();
    groundHeight = defaultSurfaceHeight;
}

void SurfaceSensor::CheckSurface() {
    // Must come first: it refreshes pack.InWater, which the fold below reads.
    WaterSensor::CheckSurface();
    const engine::Ray ray{Position() + TransformPositionOffset, -engine::kUp};
    // Triggers are included because the water volumes are triggers.
    std::vector<engine::RaycastHit> hits = engine::App().State<engine::Physics>().RaycastAll(
        ray, CheckingRayLenght, {.Mask = SurfaceLayerMask, .Triggers = engine::QueryTriggers::Hit});
    // Nearest first, as the physics gives them: the nearest few are kept.
    if (hits.size() > kMaxHits) hits.resize(kMaxHits);
    const SurfaceReading reading =
        FoldSurfaceHits(hits, WaterLayer(), pack.InWater, {.GroundHeight = groundHeight, .WaterHeight = waterHeight});
    pack.AboveGround = reading.AboveGround;
    pack.AboveWater = reading.AboveWater;
    groundHeight = reading.GroundHeight;
    waterHeight = reading.WaterHeight;
}

void PlayerSurfaceSensor::Describe(engine::Fields<PlayerSurfaceSensor>& fields) {
    fields.Extends<SurfaceSensor>();
    fields.Add("player", &PlayerSurfaceSensor::player);
}

void PlayerSurfaceSensor::OnStep() {
    // The base step calls the virtual CheckSurface, so the ray has been cast and pack is fresh
    // before it is read below.
    SurfaceSensor::OnStep();
    // In a seat the hero's own step is off, so a car gone under drowns him from here.
    const PlayerInteractionsManager* seat = player ? PlayerInteractionsManager::Instance() : nullptr;
    if (seat && seat->inVehicle && !player->IsDead()) {
        player->IsInWater = pack.InWater;
        player->CheckDrowning();
    }
    // Away from water the effect simply keeps the last depth it was given.
    if (!pack.AboveWater && !pack.InWater) return;
    // The camera rig may come after the hero in the scene.
    if (!underwaterEffect) underwaterEffect = UnderwaterEffect::Instance();
    if (UnderwaterEffect* effect = underwaterEffect.Get()) effect->SetDepth(waterHeight);
}

}  // namespace game
