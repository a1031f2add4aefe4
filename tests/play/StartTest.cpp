/*
 * Plays the "Start" scene three ways: with the hero in view, from a damaged save, and through a
 * loss of focus. Each test launches the scene itself, since what must be in place before the
 * launch differs.
 */
#include <gmock/gmock.h>

#include "engine/animation/Animator.h"
#include "engine/assets/Node.h"
#include "engine/core/Log.h"
#include "engine/render/scene/Camera.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "support/PlayTest.h"

namespace support {
namespace {

class StartTest : public PlayTest {};

/// Notes when the game is told to pause and to go on.
class PauseListener : public engine::Component {
public:
    std::vector<std::string> Heard;

private:
    void OnPause(bool paused) override { Heard.emplace_back(paused ? "pause" : "resume"); }
};

TEST_F(StartTest, TheStartSceneShowsTheHeroAliveInTheCity) {
    // A fatal failure inside the helper only leaves the helper; this ends the test too, before
    // `hero` is used.
    ASSERT_NO_FATAL_FAILURE(LaunchWithHero("Start"));
    ASSERT_NE(World().ActiveScene(), nullptr);
    EXPECT_EQ(World().ActiveScene()->Name(), "Start");
    EXPECT_NE(game::PlayerInfoManager::Instance(), nullptr) << "the first scene makes the player's counters";
    engine::Object* hand = hero->Find("metarig/hips/spine/chest/shoulder.R/upper_arm.R/forearm.R/hand.R");
    ASSERT_NE(hand, nullptr);

    // The camera sees him.
    const engine::Camera* eye = engine::Camera::Main();
    ASSERT_NE(eye, nullptr);
    // A point 1 m above his origin, in shares of the view. Depth is checked as well, because a
    // point behind the camera can also project inside the frame.
    const engine::Vec3 seen = eye->WorldToViewportPoint(hero->Position() + engine::Vec3(0, 1, 0));
    EXPECT_GT(seen.z, 0);
    EXPECT_THAT(seen.x, testing::AllOf(testing::Gt(0.2f), testing::Lt(0.8f)));
    EXPECT_THAT(seen.y, testing::AllOf(testing::Gt(0.2f), testing::Lt(0.8f)));

    // He breathes: his idle moves his hands.
    const engine::Vec3 before = hand->Position();
    Seconds(1);
    EXPECT_GT(engine::Distance(before, hand->Position()), 0.001f);
    Screenshot("hero");
}

TEST_F(StartTest, ADamagedSaveIsSetAsideAndTheGameStartsAndSaysSoOnce) {
    const std::string garbage(3000, '\x9c');
    // Written before the launch, so that the start finds it.
    save.Write("save.db", garbage);
    std::vector<std::string> said;
    {
        // The capture lasts only for the launch, so later lines are not counted; `said` outlives
        // it for the checks.
        const engine::LogCapture capture([&](engine::LogLevel, std::string_view line) { said.emplace_back(line); });
        Launch("Start", false);
    }
    EXPECT_EQ(World().ActiveScene()->Name(), "Start");
    EXPECT_EQ(
        std::ranges::count_if(said, [](const std::string& line) { return line.find("damaged") != std::string::npos; }),
        1)
        << testing::PrintToString(said);
    // The bytes must survive unchanged under the new name, not merely be replaced.
    EXPECT_EQ(engine::ReadFile(save.Path() / "save.db.damaged-1", "the damaged save"), garbage);
}

TEST_F(StartTest, LosingFocusPausesTheGameAndRegainingItResumes) {
    Launch("Start", false);
    auto& listener = World().Create("listener").Add<PauseListener>();
    Focus(false);
    // Frames run before focus returns, so the pause can arrive on its own. ElementsAre then also
    // fails on a repeated or extra call.
    Frames(2);
    Focus(true);
    Frames(2);
    EXPECT_THAT(listener.Heard, testing::ElementsAre("pause", "resume"));
}

}  // namespace
}  // namespace support
