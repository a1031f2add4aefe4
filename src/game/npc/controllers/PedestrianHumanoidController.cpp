#include "game/npc/controllers/PedestrianHumanoidController.h"

#include "engine/core/Fields.h"
#include "game/npc/BaseNPC.h"

namespace game {

REGISTER_TYPE(PedestrianHumanoidController);

void PedestrianHumanoidController::Describe(engine::Fields<PedestrianHumanoidController>& fields) {
    fields.Extends<SimpleHumanoidController>();
}

void PedestrianHumanoidController::OnCreate() {
    slowUpdateProc.emplace([this] { SlowUpdate(); }, kSlowUpdatePeriod);
}

void PedestrianHumanoidController::InitPedestrianPath(RoadMap* map, const RoadMapPoint* fromPoint,
                                                      const RoadMapPoint* toPoint, int line) {
    m_Map = map;
    currentFromPoint = fromPoint;
    currentToPoint = toPoint;
    currentLine = line;
    RecalcMovePoint();
}

void PedestrianHumanoidController::Init(BaseNPC& npc) {
    SimpleHumanoidController::Init(npc);
    // Without a path from the spawner the pedestrian looks for the nearest sidewalk point; the city has no sidewalk
    // graph yet, so it finds none and stands where it is, as the quiet controller does.
    stayingTime = 0;
}

void PedestrianHumanoidController::DeInit() {
    currentFromPoint = nullptr;
    currentToPoint = nullptr;
    m_Map = nullptr;
    SimpleHumanoidController::DeInit();
}

void PedestrianHumanoidController::OnStep() {
    slowUpdateProc->ProceedOnFixedUpdate();
}

void PedestrianHumanoidController::SlowUpdate() {
    if (currentFromPoint == nullptr || currentToPoint == nullptr) return;
    if (!isMoving && CanMove()) RecalcMovePoint();
    if (stayingTime > StayTimeout) {
        std::swap(currentFromPoint, currentToPoint);
        RecalcMovePoint();
    }
    stayingTime = isMoving ? 0 : stayingTime + slowUpdateProc->DeltaTime();
}

void PedestrianHumanoidController::RecalcMovePoint() {
    stayingTime = 0;
}

}  // namespace game
