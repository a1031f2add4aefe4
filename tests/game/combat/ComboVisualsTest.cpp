/*
 * Checks that combo effects gather under the combo manager when the scene starts, that a rush
 * shows and hides its streaks, and that a sign keeps turning to the camera. Rush is written at the
 * top of the scene but moves under Combos, so the tests find it as "Combos/Rush".
 */
#include <gmock/gmock.h>

#include "CombatFixture.h"
#include "engine/render/effects/TrailRenderer.h"
#include "game/combat/combos/Buffs.h"
#include "game/combat/combos/ComboManager.h"
#include "game/combat/effects/ViewToCamera.h"

namespace game {
namespace {

/// A rush whose streaks hang from a runner, placed away from the combo manager, and a sign that looks at a camera.
class ComboVisualsFixture : public CombatFixture {
protected:
    void SetUp() override {
        // The streak starts inactive, so only the rush can have switched it on.
        Start(R"(  Combos: {components: {ComboManager: {AutoCalculateMaxTime: false}}}
  Runner:
    children:
      Streak:
        active: false
        components: {TrailRenderer: {Time: 0.5}}
  Rush:
    components:
      CombosPlaceholder: {}
      SpeedBurstCombo: {EffectDuration: 2, VFX: Streaks}
    children:
      Streaks: {components: {TrailedComboVFX: {Trails: [/Runner/Streak]}}}
  Eye: {tag: MainCamera, position: [0, 2, -10], components: {Camera: {}}}
  Sign:
    position: [5, 2, 0]
    components: {ViewToCamera: {}}
)");
    }
};

TEST_F(ComboVisualsFixture, ComboEffectsGoUnderTheManagerWhereverTheyWerePlaced) {
    EXPECT_EQ(Find("Rush").Parent(), &ComboManager::Instance()->Owner());
    // Find throws for a missing path, so this shows that the child moved along with its parent.
    EXPECT_NO_THROW(Find("Combos/Rush/Streaks"));
}

TEST_F(ComboVisualsFixture, TheRushShowsItsStreaksWhileItLastsAndEachStartsAfresh) {
    auto& rush = Get<SpeedBurstCombo>("Combos/Rush");
    // The streak is still inactive here, and the search has to find it all the same.
    engine::Object& streak = Find("Runner").FindInChildren<engine::TrailRenderer>(true)->Owner();
    rush.StartEffect();
    EXPECT_TRUE(streak.ActiveSelf());
    // Twenty steps of 0.02 s make 0.4 s, within both the trail's 0.5 s and the rush's 2 s.
    for (int step = 0; step < 20; ++step) {
        Find("Runner").SetPosition({0, 0, 0.2f * static_cast<float>(step)});
        Play(0.02f);
    }
    EXPECT_FALSE(streak.Get<engine::TrailRenderer>()->Points().empty()) << "it streaks behind the runner";
    Play(2);
    EXPECT_FALSE(rush.IsActive());
    EXPECT_FALSE(streak.ActiveSelf()) << "hidden when the rush ends";
    rush.StartEffect();
    // The runner has stopped at z 3.8. One point, at his place, means the old trail was cleared
    // before the streak was shown again.
    ASSERT_EQ(streak.Get<engine::TrailRenderer>()->Points().size(), 1u) << "not drawn from where it was left";
    EXPECT_EQ(streak.Get<engine::TrailRenderer>()->Points().front().Position, streak.Position());
}

TEST_F(ComboVisualsFixture, ASignTurnsToTheCameraAfterEveryFrame) {
    Frames(1);
    // The sign's forward points away from the camera, as its readable side is at -z.
    const engine::Vec3 fromEye = engine::Normalized(Find("Sign").Position() - Find("Eye").Position());
    EXPECT_NEAR(engine::Dot(Find("Sign").Forward(), fromEye), 1, 1e-4f) << "its face, seen from -z, to the camera";
    // Now on the sign's other side along z, so its forward must swing round to -z.
    Find("Eye").SetPosition({5, 2, 10});
    Frames(1);
    EXPECT_NEAR(Find("Sign").Forward().z, -1, 1e-4f) << "it follows the camera round";
}

}  // namespace
}  // namespace game
