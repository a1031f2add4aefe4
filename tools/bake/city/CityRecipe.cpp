#include "bake/city/CityRecipe.h"

#include <cmath>
#include <iterator>
#include <map>
#include <numeric>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include <fmt/format.h>

#include "bake/city/City.h"
#include "bake/city/layout/Coast.h"
#include "bake/city/layout/StreetGrid.h"
#include "bake/city/map/MapPicture.h"
#include "bake/mesh/GltfWriter.h"
#include "engine/navigation/NavMeshBuilder.h"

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

/// A flat sheet at `height` under the whole view, in pieces that a frustum can cut.
ModelNode SheetNode(const char* name, float height, Color color, bool water) {
    constexpr float kReach = 2000, kPiece = 500;
    ModelNode sheet{.Name = name, .Roughness = water ? 0.0F : 1.0F, .Water = water};
    for (float x = -kReach; x < kReach; x += kPiece) {
        for (float z = -kReach; z < kReach; z += kPiece) {
            const std::array corners{Vec3(x, height, z), Vec3(x, height, z + kPiece),
                                     Vec3(x + kPiece, height, z + kPiece), Vec3(x + kPiece, height, z)};
            sheet.Mesh.Polygon(corners, color);
        }
    }
    return sheet;
}

/// One sheet of water at sea level under the whole view: the land stands above it, and so hides it. The water is
/// seen into, so a floor lies under it all, below the deepest sea bed: far out, where the sectors' own bed is put
/// away, the water still looks deep rather than showing the sky through it.
void AddSea(ModelNode& looks, Color color) {
    looks.Children.push_back(SheetNode("SeaFloor", kSeaBed - 1, color, false));
    looks.Children.push_back(SheetNode("Sea", kSeaLevel, color, true));
}

/// Where people can walk: the ground and whatever stands on it, within the sector grid. The sea bed is "Water";
/// everything raised above the roads, from the pavements to the roofs, is "Pavement", so that a car's way can keep to
/// the roads by leaving it out. The areas are named in this order, so that their indices are fixed: the walkable
/// roads 0, "Water" 1, "Pavement" 2.
std::string NavigationMesh(const City& city) {
    engine::NavMeshBuilder builder;
    const auto add = [&](const Triangles& triangles, bool ground) {
        std::vector<Vec3> roads;
        std::vector<Vec3> wet;
        std::vector<Vec3> raised;
        for (const Triangle& triangle : triangles) {
            const auto& c = triangle.Corners;
            const bool inside = std::any_of(c.begin(), c.end(), [](const Vec3& p) {
                return std::abs(p.x) <= kWorldHalf && std::abs(p.z) <= kWorldHalf;
            });
            if (!inside) continue;
            const float top = std::max({c[0].y, c[1].y, c[2].y});
            const float bottom = std::min({c[0].y, c[1].y, c[2].y});
            std::vector<Vec3>& list = ground && top < kSeaLevel ? wet : bottom > kKerbHeight / 2 ? raised : roads;
            list.insert(list.end(), c.begin(), c.end());
        }
        for (const auto& [list, area] :
             {std::pair{&roads, engine::NavMeshBuilder::kWalkable}, std::pair{&wet, std::string_view("Water")},
              std::pair{&raised, std::string_view("Pavement")}}) {
            std::vector<uint32_t> indices(list->size());
            std::iota(indices.begin(), indices.end(), 0);
            builder.AddTriangles(*list, indices, area);
        }
    };
    add(city.Ground, true);
    for (const auto& [index, sector] : city.Sectors) {
        add(sector.Solid, false);
        add(sector.Slender, false);
    }
    return builder.Build();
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

/// A baked child's name from its kind and where it stands, so that the scene that lists it by name keeps finding it
/// however the city comes to be drawn in another order.
std::string PlacedName(std::string_view kind, Vec3 at) {
    return fmt::format("{}_{:.2f}_{:.2f}", kind, at.x, at.z);
}

/// Baked children in the order of their kinds' table (lamp posts first), then by x and z in centimetres. The stash
/// walks a sector's list one object a frame; in the order of the names' text a post at x 9.35 came after the benches,
/// bins, hydrants and a post at x 87.85, at the far end of its sector's list, and went and came back seconds late.
using PlacedKey = std::tuple<size_t, long, long>;
using PlacedChildren = std::map<PlacedKey, std::pair<std::string, std::string>>;

void AddPlaced(PlacedChildren& children, size_t rank, std::string_view kind, Vec3 at, std::string yaml) {
    const PlacedKey key{rank, std::lround(at.x * 100), std::lround(at.z * 100)};
    std::string name = PlacedName(kind, at);
    if (!children.emplace(key, std::pair{name, std::move(yaml)}).second)
        throw std::runtime_error("two baked props of a kind stand at one place: " + name);
}

/// The children under one key, in the order of their keys.
std::string ChildrenYaml(const PlacedChildren& children) {
    std::string text = "children:\n";
    for (const auto& [key, child] : children) text += fmt::format("  {}: {}\n", child.first, child.second);
    return text;
}

/// The lights at the crossings as one template: a child for each light prop, with the light's own template.
std::string TrafficLightsYaml(const City& city) {
    const std::pair<std::string_view, std::string_view> kinds[] = {
        {"traffic_light", "templates/traffic/TrafficLight.yaml"},
        {"traffic_light_cross", "templates/traffic/TrafficLightCross.yaml"},
    };
    PlacedChildren children;
    for (const auto& [index, sector] : city.Sectors)
        for (const Place& prop : sector.Props)
            for (const auto& [name, light] : kinds)
                if (prop.Name == name)
                    AddPlaced(
                        children, 0, "Light", prop.At,
                        fmt::format("{{extends: {}, position: [{:.2f}, {:.2f}, {:.2f}], rotation: [0, {:.0f}, 0]}}",
                                    light, prop.At.x, prop.At.y, prop.At.z, prop.Yaw));
    return "# The traffic lights at the crossings, one at each stop line, baked from the street plan.\n" +
           ChildrenYaml(children);
}

/// The street furniture that a car knocks over, as one template: a child for each lamp post, hydrant, bin and bench
/// along the kerbs, with the prop's own template. The game's stash lists each child, to switch it with its sector.
std::string StreetPropsYaml(const City& city) {
    const std::pair<std::string_view, std::string_view> kinds[] = {
        {"lamp_post", "LampPost"},
        {"hydrant", "Hydrant"},
        {"bin", "Bin"},
        {"bench", "Bench"},
    };
    PlacedChildren children;
    for (const auto& [index, sector] : city.Sectors)
        for (const Place& prop : sector.Props)
            for (size_t rank = 0; rank < std::size(kinds); ++rank)
                if (const auto& [name, kind] = kinds[rank]; prop.Name == name)
                    AddPlaced(
                        children, rank, kind, prop.At,
                        fmt::format("{{extends: templates/world/props/{}.yaml, position: [{:.2f}, {:.2f}, {:.2f}], "
                                    "rotation: [0, {:.0f}, 0]}}",
                                    kind, prop.At.x, prop.At.y, prop.At.z, prop.Yaw));
    return "# The street furniture along the kerbs, baked from the street plan: it topples when hit hard.\n" +
           ChildrenYaml(children);
}

/// The insides of the buildings as one template: a trigger box for each, which puts the hero out in the street.
/// Its layer meets characters alone.
std::string InsidesYaml(const City& city) {
    std::string text =
        "# The hollow insides of the buildings, baked from the street plan: a hero who gets in is put out again.\n"
        "children:\n";
    int count = 0;
    for (const auto& [index, sector] : city.Sectors)
        for (const Inside& inside : sector.Insides)
            text += fmt::format(
                "  Inside{}: {{layer: BuildingInside, position: [{:.2f}, {:.2f}, {:.2f}], rotation: [0, {:.1f}, 0], "
                "components: {{BoxCollider: {{Size: [{:.2f}, {:.2f}, {:.2f}], IsTrigger: true}}, "
                "DontGoTrowBuilding: {{}}}}}}\n",
                count++, inside.Centre.x, inside.Centre.y, inside.Centre.z, inside.Yaw, inside.Size.x, inside.Size.y,
                inside.Size.z);
    return text;
}

}  // namespace

Outputs BakeCity(const Recipe& recipe) {
    const CityPlan plan = CityPlan::Read(recipe.Root);
    const City city = City::Build(plan);
    ModelNode looks{.Name = "City"}, colliders{.Name = "Colliders"};
    colliders.Children.push_back(ToCollider("Ground", city.Ground));
    colliders.Children.back().Layer = "Terrain";
    for (const auto& [index, sector] : city.Sectors) {
        looks.Children.push_back(ToNode(fmt::format("Shell{}", index), sector.Shell));
        looks.Children.push_back(ToNode(fmt::format("Detail{}", index), sector.Detail));
        if (!sector.Solid.empty()) {
            // The buildings, kerbs and props stand on the static objects' layer: what hits them (a car, a ray)
            // knows it met the city, and the sensors' layer passes through them.
            colliders.Children.push_back(ToCollider(fmt::format("Solid{}", index), sector.Solid));
            colliders.Children.back().Layer = "ComplexStaticObject";
        }
        if (!sector.Slender.empty()) {
            // Trunks and posts stop what the buildings stop, on a layer of their own that the rope and the climb
            // leave out.
            colliders.Children.push_back(ToCollider(fmt::format("Slender{}", index), sector.Slender));
            colliders.Children.back().Layer = "SimpleStaticObject";
        }
        if (!sector.Canopy.empty()) {
            // The crowns keep the camera out of the leaves and nothing else: their layer meets no body.
            colliders.Children.push_back(ToCollider(fmt::format("Canopy{}", index), sector.Canopy));
            colliders.Children.back().Layer = "CameraObstacle";
        }
    }
    const auto sea = plan.Colors.find("sea");
    if (sea == plan.Colors.end()) recipe.Root.At("Colors").Fail("Colors needs an entry \"sea\"");
    AddSea(looks, sea->second);
    return {{"world/city.glb", WriteGlb(looks)},
            {"world/city.navmesh", NavigationMesh(city)},
            {"world/map.png", DrawMap(city, {.Sea = sea->second})},
            {"world/colliders.glb", WriteGlb(colliders)},
            {"world/roads.yaml", city.Roads.ToYaml()},
            {"world/sidewalks.yaml", city.Sidewalks.ToYaml()},
            {"world/places.yaml", PlacesYaml(city)},
            {"world/traffic_lights.yaml", TrafficLightsYaml(city)},
            {"world/street_props.yaml", StreetPropsYaml(city)},
            {"world/insides.yaml", InsidesYaml(city)}};
}

}  // namespace bake
