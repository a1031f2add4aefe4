#include "game/npc/controllers/PedestrianHumanoidController.h"

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/scene/Application.h"
#include "game/npc/BaseNPC.h"
#include "game/traffic/RoadMap.h"
#include "game/traffic/TrafficManager.h"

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
    stayingTime = 0;
    // A path from the spawner is kept; otherwise the walk starts at the nearest sidewalk point. None found (or no
    // traffic in the scene): the pedestrian stands where it is, as the quiet controller does.
    if (currentFromPoint) return;
    TrafficManager* traffic = TrafficManager::Find();
    if (traffic == nullptr || !traffic->m_RoadMapPedestrian) return;
    m_Map = traffic->m_RoadMapPedestrian.get();
    currentFromPoint = traffic->FindClosestPedestrianPoint(npc.Position());
    if (currentFromPoint == nullptr) return;
    currentLine = engine::App().Random().Range(0, std::max(1, currentFromPoint->LineCount)) + 1;
    const int to = TrafficManager::BestDestinationPoint(*m_Map, m_Map->IndexOf(*currentFromPoint));
    currentToPoint = to >= 0 ? &m_Map->At(to) : nullptr;
    RecalcMovePoint();
}

void PedestrianHumanoidController::DeInit() {
    currentFromPoint = nullptr;
    currentToPoint = nullptr;
    cameFromPoint = nullptr;
    m_Map = nullptr;
    SimpleHumanoidController::DeInit();
}

void PedestrianHumanoidController::OnStep() {
    slowUpdateProc->ProceedOnFixedUpdate();
}

void PedestrianHumanoidController::SlowUpdate() {
    if (currentFromPoint == nullptr || currentToPoint == nullptr) return;
    if (!isMoving && CanMove()) {
        BaseNPC* npc = CurrentControlledNpc();
        const bool arrived = npc && engine::Distance(npc->Position(), MovePoint) <= StoppingDistance;
        TrafficManager* traffic = TrafficManager::Find();
        if (Approaching() && arrived) {
            // At the start of his leg: on along it.
            cameFromPoint = nullptr;
            MovePoint = legEnd;
            stayingTime = 0;
        } else if (traffic && m_Map) {
            // Stopped short of the start of his leg, he has not left the point it starts from: the new way leads
            // out of that point again.
            int from = m_Map->IndexOf(Approaching() ? *cameFromPoint : *currentFromPoint);
            int to = m_Map->IndexOf(Approaching() ? *currentFromPoint : *currentToPoint);
            const RoadMapPoint* came = &m_Map->At(from);
            traffic->GetNextRoute(*m_Map, from, to, currentLine);
            if (from >= 0 && to >= 0) {
                currentFromPoint = &m_Map->At(from);
                currentToPoint = &m_Map->At(to);
            }
            // Stopped short of his move point (something stood in his way), he walks on to where the new leg
            // starts: straight at its end, from a crossing he would cut across the road.
            cameFromPoint = came;
            RecalcMovePoint(!arrived);
        } else {
            RecalcMovePoint();
        }
    }
    if (stayingTime > StayTimeout) {
        // Short of the start of his leg he still stands on the one before it, and goes back along that.
        if (Approaching())
            currentToPoint = cameFromPoint;
        else
            std::swap(currentFromPoint, currentToPoint);
        RecalcMovePoint();
    }
    stayingTime = isMoving ? 0 : stayingTime + slowUpdateProc->DeltaTime();
}

void PedestrianHumanoidController::RecalcMovePoint(bool offTheLeg) {
    stayingTime = 0;
    const RoadMapPoint* came = cameFromPoint;
    cameFromPoint = nullptr;
    TrafficManager* traffic = TrafficManager::Find();
    if (traffic == nullptr || m_Map == nullptr || currentFromPoint == nullptr || currentToPoint == nullptr) return;
    const LaneEnds lane = traffic->CalcTargetSidewalkPoint(*m_Map, m_Map->IndexOf(*currentFromPoint),
                                                           m_Map->IndexOf(*currentToPoint), currentLine);
    MovePoint = lane.endLine;
    const BaseNPC* npc = CurrentControlledNpc();
    if (!offTheLeg || came == nullptr || npc == nullptr ||
        engine::Distance(npc->Position(), lane.startLine) <= StoppingDistance)
        return;
    cameFromPoint = came;
    legEnd = lane.endLine;
    MovePoint = lane.startLine;
}

}  // namespace game
