/*
 * Starts an application on the baked and the plain content folders and checks which layer pairs
 * its physics lets collide.
 */
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "engine/scene/Application.h"
#include "engine/scene/Layers.h"

namespace engine {
namespace {

TEST(ContentLayers, SensorsMeetNeitherTheGroundNorEachOtherButDoMeetCharacters) {
    Application app({{UPDRAFT_BAKED_CONTENT, UPDRAFT_CONTENT}});
    const Physics& physics = app.State<Physics>();
    const int sensor = LayerNamed("CollisionSensor");
    // A failed lookup must end the test here, since the checks below use the index as a layer.
    ASSERT_GE(sensor, 0);
    EXPECT_FALSE(physics.LayersCollide(sensor, layers::kTerrain));
    EXPECT_FALSE(physics.LayersCollide(sensor, sensor));
    EXPECT_TRUE(physics.LayersCollide(sensor, layers::kCharacter));
    EXPECT_TRUE(physics.LayersCollide(layers::kCharacter, layers::kTerrain));
}

}  // namespace
}  // namespace engine
