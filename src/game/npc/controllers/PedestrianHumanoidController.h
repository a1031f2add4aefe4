#pragma once

#include <optional>

#include "game/foundation/timers/SlowUpdateProc.h"
#include "game/npc/controllers/SimpleHumanoidController.h"

namespace game {

class RoadMap;
struct RoadMapPoint;

/// Quiet, walking the sidewalk graph: from one sidewalk point to the next along its lane, turning back after 4 s
/// blocked. The route choice is the traffic system's.
class PedestrianHumanoidController : public SimpleHumanoidController {
public:
    static constexpr float StayTimeout = 4;  ///< seconds standing before it turns back
    static constexpr float kSlowUpdatePeriod = 0.5f;

    static void Describe(engine::Fields<PedestrianHumanoidController>& fields);

    /// The path the traffic spawner gives a pedestrian it has just placed; `line` is 1-based.
    void InitPedestrianPath(RoadMap* map, const RoadMapPoint* fromPoint, const RoadMapPoint* toPoint, int line);
    void Init(BaseNPC& npc) override;
    void DeInit() override;

    const RoadMapPoint* CurrentToPoint() const { return currentToPoint; }

protected:
    void OnCreate() override;
    void OnStep() override;
    void SlowUpdate();
    /// `offTheLeg`: the route moved on before he got to his move point, so he first walks to the new leg's start.
    void RecalcMovePoint(bool offTheLeg = false);
    /// He has not walked to the start of his leg yet.
    bool Approaching() const { return cameFromPoint != nullptr; }

    std::optional<SlowUpdateProc> slowUpdateProc;
    const RoadMapPoint* currentFromPoint = nullptr;
    const RoadMapPoint* currentToPoint = nullptr;
    RoadMap* m_Map = nullptr;
    int currentLine = 1;
    float stayingTime = 0;
    /// While he walks to the start of his leg (`MovePoint`): the point before the leg's, and the leg's end.
    const RoadMapPoint* cameFromPoint = nullptr;
    engine::Vec3 legEnd = engine::kZero;
};

}  // namespace game
