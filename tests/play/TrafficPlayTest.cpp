#include <gmock/gmock.h>

#include "engine/render/scene/Camera.h"
#include "game/traffic/TrafficLight.h"
#include "game/traffic/TrafficManager.h"
#include "support/PlayTest.h"

namespace support {
namespace {

using game::TrafficLight;
using game::TrafficLightColor;

class TrafficPlayTest : public PlayTest {};

TEST_F(TrafficPlayTest, TheCrossingsChangeInTurnsAndTheTrafficWakesAfterTenSeconds) {
    Launch("Game");
    game::TrafficManager* traffic = World().FindOfType<game::TrafficManager>();
    ASSERT_NE(traffic, nullptr);
    EXPECT_FALSE(traffic->Awaked());

    // A light of the avenue south of the start and one of the street that crosses it there.
    const auto lights = World().FindAllOfType<TrafficLight>();
    ASSERT_GT(lights.size(), 100U);
    const TrafficLight* avenue = nullptr;
    const TrafficLight* crossing = nullptr;
    for (const TrafficLight* light : lights) {
        const engine::Vec3 at = light->Position();
        if (std::abs(at.z + 200) > 16 || std::abs(at.x) > 16) continue;
        (light->RedFirst ? avenue : crossing) = light;
    }
    ASSERT_NE(avenue, nullptr);
    ASSERT_NE(crossing, nullptr);
    const auto green = [](const TrafficLight* light) {
        return light->CurrentTrafficLight() == TrafficLightColor::Green;
    };
    const auto stopping = [](const TrafficLight* light) { return light->Owner().Find("Stop")->ActiveSelf(); };
    int avenueGreen = 0, crossingGreen = 0;
    for (int i = 0; i < 100; ++i) {
        SecondsUndrawn(0.5f);
        if (i == 10) {
            Frames(1);
            Screenshot("crossing");
        }
        EXPECT_FALSE(green(avenue) && green(crossing)) << "both green after " << i * 0.5f << " s";
        EXPECT_NE(stopping(avenue), green(avenue));
        EXPECT_NE(stopping(crossing), green(crossing));
        avenueGreen += green(avenue) ? 1 : 0;
        crossingGreen += green(crossing) ? 1 : 0;
    }
    // Each is green for 20 s of every 46.
    EXPECT_NEAR(avenueGreen, 43, 6);
    EXPECT_NEAR(crossingGreen, 43, 6);

    EXPECT_TRUE(traffic->Awaked());
    EXPECT_GT(traffic->SectorToRoadPoints().size(), 40U);
    EXPECT_GT(traffic->SectorToSidewalkPoints().size(), 40U);
}

}  // namespace
}  // namespace support
