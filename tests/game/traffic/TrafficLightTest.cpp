#include <gmock/gmock.h>

#include "../foundation/FoundationFixture.h"
#include "TrafficFixture.h"
#include "engine/assets/Assets.h"
#include "engine/scene/Template.h"
#include "game/traffic/TrafficLight.h"

namespace game {
namespace {

TEST(TrafficLightPhase, FollowsTheClockUpAndDownTheColours) {
    // Red 20, Yellow 3, Green 20 as authored: the ends are halved.
    const std::vector<float> times{10, 3, 10};
    struct Case {
        bool redFirst;
        double now;
        int entry;
        float remaining;
        bool redPhase;
    };
    const Case cases[] = {
        {true, 0, 0, 10, true},   {true, 12, 1, 1, true},  {true, 22.5, 2, 0.5f, true},
        {true, 30, 2, 3, false},  {true, 44, 0, 2, false}, {true, 46, 0, 10, true},
        {false, 0, 2, 10, false}, {false, 30, 0, 3, true}, {false, 69 + 11, 1, 2, true},
    };
    for (const Case& c : cases) {
        const LightPhase phase = PhaseAt(times, c.redFirst, c.now);
        EXPECT_EQ(phase.entry, c.entry) << c.redFirst << " at " << c.now;
        EXPECT_NEAR(phase.remaining, c.remaining, 1e-4f) << c.redFirst << " at " << c.now;
        EXPECT_EQ(phase.redPhase, c.redPhase) << c.redFirst << " at " << c.now;
    }
}

class TrafficLights : public FoundationTest {
protected:
    /// A light with a lamp for each colour, made at the present game time.
    TrafficLight& Make(bool redFirst, float red = 20, float yellow = 3, float green = 20) {
        engine::Object& object = World().Create("Light");
        object.SetActive(false);
        TrafficLight& light = object.Add<TrafficLight>();
        light.RedFirst = redFirst;
        for (const auto& [color, time] :
             {std::pair{TrafficLightColor::Red, red}, std::pair{TrafficLightColor::Yellow, yellow},
              std::pair{TrafficLightColor::Green, green}}) {
            engine::Object& lamp = object.AddChild("Lamp");
            light.LightAndObjects.push_back({color, time, {&lamp}});
        }
        object.SetActive(true);
        return light;
    }
    static bool Lit(const TrafficLight& light, TrafficLightColor color) {
        return light.LightAndObjects[static_cast<size_t>(color)].Objects[0]->ActiveSelf();
    }
};

TEST_F(TrafficLights, OppositeLightsNeverShowGreenTogetherAndRedAndGreenLastTheirTimes) {
    TrafficLight& first = Make(true);
    TrafficLight& second = Make(false);
    EXPECT_FLOAT_EQ(first.CycleTime(), 23);
    constexpr float kFrame = 0.05f;
    float redRun = 0;
    float longestRed = 0;
    int redStarts = 0;
    bool wasRed = false;
    for (float t = 0; t < 140; t += kFrame) {
        Frames(1, kFrame);
        EXPECT_FALSE(Lit(first, TrafficLightColor::Green) && Lit(second, TrafficLightColor::Green)) << t;
        int lit = 0;
        for (const auto color : {TrafficLightColor::Red, TrafficLightColor::Yellow, TrafficLightColor::Green})
            lit += Lit(first, color) ? 1 : 0;
        EXPECT_EQ(lit, 1) << t;
        const bool red = Lit(first, TrafficLightColor::Red);
        if (red && !wasRed) ++redStarts;
        redRun = red ? redRun + kFrame : 0;
        longestRed = std::max(longestRed, redRun);
        wasRed = red;
    }
    // The first red is the second half of one; after it every red lasts 20 s, once each 46 s.
    EXPECT_NEAR(longestRed, 20, 0.1f);
    EXPECT_EQ(redStarts, 4);
}

TEST_F(TrafficLights, ALightSwitchedOnLateShowsTheRestOfTheCurrentColour) {
    Frames(100, 0.05f);  // 5 s into the first red half
    TrafficLight& light = Make(true);
    EXPECT_EQ(light.CurrentTrafficLight(), TrafficLightColor::Red);
    EXPECT_NEAR(light.CurrentSignalLength(), 5, 0.06f);
    Frames(90, 0.05f);
    EXPECT_TRUE(Lit(light, TrafficLightColor::Red));
    Frames(20, 0.05f);
    EXPECT_EQ(light.CurrentTrafficLight(), TrafficLightColor::Yellow);
    EXPECT_FALSE(Lit(light, TrafficLightColor::Red));
    // Off and on again, it takes up the phase of the clock: it agrees with a light that ran throughout.
    TrafficLight& steady = Make(true);
    light.Owner().SetActive(false);
    Frames(300, 0.05f);
    light.Owner().SetActive(true);
    EXPECT_EQ(light.CurrentTrafficLight(), steady.CurrentTrafficLight());
}

class ContentLights : public TrafficFixture {};

// The walkers cross the lanes a light stops: their signal shows walk while those cars have red, don't walk at yellow
// and green, one of the two always and never both, on the avenue's lights and the crossing street's alike.
TEST_F(ContentLights, TheWalkSignalShowsWalkExactlyWhileTheCarsHaveRed) {
    for (const char* path : {"templates/traffic/TrafficLight.yaml", "templates/traffic/TrafficLightCross.yaml"}) {
        engine::Object& post = World().Instantiate(*app->Assets().Get<engine::Template>(path));
        const TrafficLight* light = post.Get<TrafficLight>();
        ASSERT_NE(light, nullptr) << path;
        const engine::Object* walk = post.Find("Walk");
        const engine::Object* dontWalk = post.Find("DontWalk");
        ASSERT_TRUE(walk && dontWalk) << path;
        int walking = 0, waiting = 0;
        for (int i = 0; i < 4 * 50; ++i) {
            Seconds(0.25f);
            const bool red = light->CurrentTrafficLight() == TrafficLightColor::Red;
            EXPECT_EQ(walk->ActiveSelf(), red) << path << " after " << i * 0.25f << " s";
            EXPECT_NE(dontWalk->ActiveSelf(), walk->ActiveSelf()) << path << " after " << i * 0.25f << " s";
            (red ? walking : waiting) += 1;
        }
        // Over a 46 s period the walk lasts the cars' red, 20 s.
        EXPECT_GT(walking, 4 * 15) << path;
        EXPECT_GT(waiting, 4 * 20) << path;
        post.Destroy();
    }
}

}  // namespace
}  // namespace game
