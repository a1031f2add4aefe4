/*
 * Hands the configured mesh path to the application's shared navigation state when the component
 * is created; an empty path loads nothing.
 */
#include "game/traffic/NavigationMeshLoader.h"

#include "engine/core/Fields.h"
#include "engine/navigation/Navigation.h"
#include "engine/scene/Application.h"

namespace game {

REGISTER_TYPE(NavigationMeshLoader);

void NavigationMeshLoader::Describe(engine::Fields<NavigationMeshLoader>& fields) {
    fields.Add("Mesh", &NavigationMeshLoader::Mesh);
}

void NavigationMeshLoader::OnCreate() {
    if (!Mesh.empty()) engine::App().State<engine::Navigation>().Load(Mesh);
}

}  // namespace game
