#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace game {

/// Loads the city's baked navigation mesh as its scene starts, for the chase drivers and the people on foot; the mesh
/// stays until another loader replaces it.
class NavigationMeshLoader : public engine::Component {
public:
    std::string Mesh;  ///< a baked mesh of the content, such as "world/city.navmesh"

    static void Describe(engine::Fields<NavigationMeshLoader>& fields);

private:
    void OnCreate() override;
};

}  // namespace game
