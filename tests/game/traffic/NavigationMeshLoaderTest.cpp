/*
 * Activates a loader component pointed at the baked city mesh, then checks that the application's
 * shared navigation state answers area and nearest-point queries.
 */
#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/navigation/Navigation.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/traffic/NavigationMeshLoader.h"

namespace game {
namespace {

TEST(NavigationMeshLoader, TheCitysMeshIsThereOnceTheSceneStarts) {
    engine::Application app{engine::ApplicationSettings{{UPDRAFT_BAKED_CONTENT}}};
    if (!app.Assets().Exists("world/city.navmesh")) GTEST_SKIP() << "the content has not been baked";
    engine::Object& object = app.World().Create("Navigation");
    // The object stays inactive until Mesh is set, so that the activation below happens with the
    // path already in place.
    object.SetActive(false);
    object.Add<NavigationMeshLoader>().Mesh = "world/city.navmesh";
    object.SetActive(true);
    const engine::Navigation& navigation = app.State<engine::Navigation>();
    ASSERT_TRUE(navigation.Loaded());
    EXPECT_GE(navigation.AreaIndex("Water"), 0);
    EXPECT_TRUE(navigation.NearestPoint({11.2f, 0.1f, -176}, 2).has_value()) << "the hero's start is walkable";
}

}  // namespace
}  // namespace game
