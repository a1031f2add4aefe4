#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"

namespace game {

/// What one wall check saw and what it reports, with the grace that keeps a climb across short gaps.
struct WallGrace {
    bool prevHasWall = false;
    int timer = 0;
};
struct WallReport {
    bool hasWall = false;
    bool shouldClimbToTop = false;
};
/// `top` and `bottom` are the two rays' hits. A wall seen last time is still reported for `maxNoWallTick` checks.
WallReport JudgeWall(WallGrace& grace, bool top, bool bottom, int maxNoWallTick);

/// Two rays along the hero's facing, from head and waist height, that tell a climbable wall in front of him.
class ClimbingSensors : public engine::Component {
public:
    float RaycastLength = 1;  ///< metres
    bool DrawDebug = false;
    engine::Ref<engine::Object> TopPoint;
    engine::Ref<engine::Object> BottomPoint;
    engine::LayerSet HookLayerMask;
    int maxNoWallTick = 10;
    float disableTime = 1;  ///< seconds the sensors are off after a jump off the wall

    static void Describe(engine::Fields<ClimbingSensors>& fields);

    /// Both rays hit: a wall. Only the lower one: the top is within reach, climb over it.
    void CheckWall(bool& hasWall, bool& shouldClimbToTop);
    void DisableSensorsForJumpOffTheWall();
    void EnableSensors();
    bool Disabled() const { return disabled; }

private:
    static constexpr double kForgetAfter = 0.5;  ///< seconds without a check after which the last wall is forgotten

    engine::Routine ReEnable();

    WallGrace grace;
    bool disabled = false;
    double lastCheckTime = -1;
};

}  // namespace game
