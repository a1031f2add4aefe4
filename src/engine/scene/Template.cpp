/*
 * Builds templates from YAML descriptions: Load takes the parsed file and names the template after
 * its stem, and FromNode builds the object tree and resolves it.
 */
#include "engine/scene/Template.h"

#include "engine/assets/Assets.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "engine/scene/detail/SceneReader.h"

namespace engine {

Template::Template() = default;
Template::~Template() = default;

std::shared_ptr<Template> Template::Load(Assets& assets, const std::string& path) {
    auto made = FromNode(App().World(), assets.Yaml(path), std::filesystem::path(path).stem().string());
    made->path = path;
    return made;
}

std::shared_ptr<Template> Template::FromNode(engine::World& world, const Node& description, std::string name) {
    SceneReader reader(world, true);
    auto made = std::make_shared<Template>();
    made->root = reader.Build(description, std::move(name));
    // Resolve takes a row of owned roots, so the single one goes through an array and back.
    std::unique_ptr<Object> roots[] = {std::move(made->root)};
    reader.Resolve(roots);
    made->root = std::move(roots[0]);
    return made;
}

}  // namespace engine
