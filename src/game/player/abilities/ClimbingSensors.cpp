/*
 * Casts two rays forward on each check and turns their hits into whether there is a wall to climb
 * and whether to climb over its top. CheckWall gathers the hits and JudgeWall decides, keeping its
 * memory of the last answer in the grace it is handed. A jump off the wall turns the checks off
 * until the routine it starts, or EnableSensors, turns them on again.
 */
#include "game/player/abilities/ClimbingSensors.h"

#include "engine/core/Fields.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"

namespace game {

REGISTER_TYPE(ClimbingSensors);

WallReport JudgeWall(WallGrace& grace, bool top, bool bottom, int maxNoWallTick) {
    WallReport report{.hasWall = top && bottom, .shouldClimbToTop = bottom && !top};
    if (!report.hasWall && grace.prevHasWall) {
        // A short gap in the wall (a window, a ledge) does not drop the climb at once.
        if (grace.timer < maxNoWallTick) {
            // With maxNoWallTick at 10, ten misses in a row still report a wall and the eleventh
            // reports none. The climb to the top is not delayed, so both flags can be true at
            // once.
            ++grace.timer;
            report.hasWall = true;
        } else {
            grace.timer = 0;
        }
    }
    if (top && bottom) grace.timer = 0;
    grace.prevHasWall = report.hasWall;
    return report;
}

void ClimbingSensors::Describe(engine::Fields<ClimbingSensors>& fields) {
    fields.Add("RaycastLength", &ClimbingSensors::RaycastLength);
    fields.Add("DrawDebug", &ClimbingSensors::DrawDebug);
    fields.Add("TopPoint", &ClimbingSensors::TopPoint);
    fields.Add("BottomPoint", &ClimbingSensors::BottomPoint);
    fields.Add("HookLayerMask", &ClimbingSensors::HookLayerMask);
    fields.Add("maxNoWallTick", &ClimbingSensors::maxNoWallTick);
    fields.Add("disableTime", &ClimbingSensors::disableTime);
}

void ClimbingSensors::CheckWall(bool& hasWall, bool& shouldClimbToTop) {
    const double now = World().Time().Now();
    // A miss after a long pause must not pass for a gap in an old wall. The timer can stay as it
    // is: only a full hit starts a new grace, and that zeroes it.
    if (now - lastCheckTime > kForgetAfter) grace.prevHasWall = false;
    lastCheckTime = now;
    hasWall = shouldClimbToTop = false;
    if (disabled || !TopPoint || !BottomPoint) {
        grace.prevHasWall = false;
        return;
    }
    auto& physics = engine::App().State<engine::Physics>();
    const engine::QueryOptions options{.Mask = HookLayerMask, .Triggers = engine::QueryTriggers::Ignore};
    const bool top = physics.Raycast({TopPoint->Position(), Forward()}, RaycastLength, options).has_value();
    const bool bottom = physics.Raycast({BottomPoint->Position(), Forward()}, RaycastLength, options).has_value();
    const WallReport report = JudgeWall(grace, top, bottom, maxNoWallTick);
    hasWall = report.hasWall;
    shouldClimbToTop = report.shouldClimbToTop;
}

void ClimbingSensors::DisableSensorsForJumpOffTheWall() {
    disabled = true;
    Start(ReEnable());
}

engine::Routine ClimbingSensors::ReEnable() {
    co_await engine::Seconds(disableTime);
    EnableSensors();
}

void ClimbingSensors::EnableSensors() {
    disabled = false;
}

}  // namespace game
