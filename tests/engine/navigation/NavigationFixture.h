#pragma once

#include <memory>
#include <string_view>

#include <gmock/gmock.h>

#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/Navigation.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "support/Near.h"
#include "support/TempFolder.h"

namespace engine {

/// A game with ground made of boxes. Tiles are 8 m across, so that a few boxes span several of them.
class NavigationTest : public testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    static NavMeshSettings SmallTiles() {
        NavMeshSettings settings;
        settings.TileCells = 32;
        return settings;
    }

    NavigationTest() : builder(SmallTiles()) {}

    /// Ground whose top is at height 0, between two corners seen from above.
    void Ground(float x0, float z0, float x1, float z1, std::string_view area = NavMeshBuilder::kWalkable) {
        builder.AddBox(Vec3((x0 + x1) / 2, -0.5f, (z0 + z1) / 2), Vec3(x1 - x0, 1, z1 - z0), kIdentity, area);
    }
    /// A wall 3 m high standing on the ground.
    void Wall(float x0, float z0, float x1, float z1) {
        builder.AddBox(Vec3((x0 + x1) / 2, 1.5f, (z0 + z1) / 2), Vec3(x1 - x0, 3, z1 - z0));
    }
    Navigation& Nav() { return app.State<Navigation>(); }
    void Bake() { Nav().Build(builder); }

    NavAgent& MakeAgent(const Vec3& at) {
        Object& object = app.World().Create("walker");
        object.SetPosition(at);
        return object.Add<NavAgent>();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) app.World().Frame(kFrame);
    }

    support::TempFolder folder;
    Application app{ApplicationSettings{{folder.Path()}}};
    NavMeshBuilder builder;
};

}  // namespace engine
