#pragma once

#include "game/npc/controllers/BaseControllerNPC.h"

namespace game {

class RoadMap;
struct RoadMapPoint;

/// Quiet, walking the sidewalk graph from one sidewalk point to the next along its lane.
class PedestrianHumanoidController : public BaseControllerNPC {
public:
    static void Describe(engine::Fields<PedestrianHumanoidController>& fields);

    void InitPedestrianPath(RoadMap* map, const RoadMapPoint* fromPoint, const RoadMapPoint* toPoint, int line);
    void DeInit() override;

    const RoadMapPoint* CurrentFromPoint() const { return currentFromPoint; }
    const RoadMapPoint* CurrentToPoint() const { return currentToPoint; }

private:
    RoadMap* currentMap = nullptr;
    const RoadMapPoint* currentFromPoint = nullptr;
    const RoadMapPoint* currentToPoint = nullptr;
    int currentLine = 1;
};

}  // namespace game
