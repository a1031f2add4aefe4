#include "game/npc/controllers/PedestrianHumanoidController.h"

namespace game {

REGISTER_TYPE(PedestrianHumanoidController);

void PedestrianHumanoidController::Describe(engine::Fields<PedestrianHumanoidController>& fields) {
    fields.Extends<BaseControllerNPC>();
}

void PedestrianHumanoidController::InitPedestrianPath(RoadMap* map, const RoadMapPoint* fromPoint,
                                                      const RoadMapPoint* toPoint, int line) {
    currentMap = map;
    currentFromPoint = fromPoint;
    currentToPoint = toPoint;
    currentLine = line;
}

void PedestrianHumanoidController::DeInit() {
    currentMap = nullptr;
    currentFromPoint = nullptr;
    currentToPoint = nullptr;
    BaseControllerNPC::DeInit();
}

}  // namespace game
