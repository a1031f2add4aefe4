#include "bake/city/CityRecipe.h"

#include <fmt/format.h>

#include "bake/city/City.h"
#include "bake/city/layout/Coast.h"
#include "bake/mesh/GltfWriter.h"

namespace bake {
namespace {

using namespace city;

/// The matte triangles, with the glass as a child.
ModelNode ToNode(const std::string& name, const Triangles& triangles) {
    ModelNode node{.Name = name}, glass{.Name = name + "Glass", .Roughness = 0};
    for (const Triangle& triangle : triangles)
        (triangle.Glass ? glass : node).Mesh.Polygon(triangle.Corners, triangle.Color);
    if (!glass.Mesh.Indices.empty()) node.Children.push_back(std::move(glass));
    return node;
}

ModelNode ToCollider(const std::string& name, const Triangles& triangles) {
    ModelNode node{.Name = name};
    for (const Triangle& triangle : triangles) node.Mesh.Polygon(triangle.Corners, engine::kWhite);
    return node;
}

std::string ToYaml(const Place& place) {
    return fmt::format("  - {{Name: {}, At: [{:.2f}, {:.2f}, {:.2f}], Yaw: {:.0f}}}\n", place.Name, place.At.x,
                       place.At.y, place.At.z, place.Yaw);
}

std::string PlacesYaml(const City& city) {
    std::string text = "Places:\n";
    for (const Place& place : city.Places) text += ToYaml(place);
    text += "Props:\n";
    for (const auto& [index, sector] : city.Sectors) {
        if (!sector.Props.empty()) text += fmt::format("  {}:\n", index);
        for (const Place& prop : sector.Props) text += "  " + ToYaml(prop);
    }
    text += fmt::format("SeaLevel: {}\nSea:\n", kSeaLevel);
    for (const Rect& rect : city.Sea) text += fmt::format("  - [{}, {}, {}, {}]\n", rect.X0, rect.Z0, rect.X1, rect.Z1);
    return text;
}

}  // namespace

Outputs BakeCity(const Recipe& recipe) {
    const City city = City::Build(CityPlan::Read(recipe.Root));
    ModelNode looks{.Name = "City"}, colliders{.Name = "Colliders"};
    colliders.Children.push_back(ToCollider("Ground", city.Ground));
    for (const auto& [index, sector] : city.Sectors) {
        looks.Children.push_back(ToNode(fmt::format("Shell{}", index), sector.Shell));
        looks.Children.push_back(ToNode(fmt::format("Detail{}", index), sector.Detail));
        if (!sector.Solid.empty())
            colliders.Children.push_back(ToCollider(fmt::format("Solid{}", index), sector.Solid));
    }
    return {{"world/city.glb", WriteGlb(looks)},
            {"world/colliders.glb", WriteGlb(colliders)},
            {"world/roads.yaml", city.Roads.ToYaml()},
            {"world/sidewalks.yaml", city.Sidewalks.ToYaml()},
            {"world/places.yaml", PlacesYaml(city)}};
}

}  // namespace bake
