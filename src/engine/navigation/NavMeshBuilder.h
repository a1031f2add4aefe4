#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

/// The walker that a navigation mesh is made for, and how finely. Metres and degrees.
struct NavMeshSettings {
    float AgentRadius = 0.5f;
    float AgentHeight = 1.8f;
    float StepHeight = 0.4f;
    float MaxSlope = 45;
    float CellSize = 0.25f;
    float CellHeight = 0.1f;
    int TileCells = 96;  ///< along a side, at most 255; a moving obstacle rebuilds the tiles it touches
};

/// Turns triangles into the bytes of a navigation mesh file. It needs no scene and no application.
class NavMeshBuilder {
public:
    static constexpr std::string_view kWalkable = "Walkable";
    /// Stands in the way, and cannot be stood on.
    static constexpr std::string_view kNotWalkable = "NotWalkable";

    explicit NavMeshBuilder(const NavMeshSettings& settings = {}) : settings(settings) {}

    /// World space, clockwise from the front. What is too steep is a wall. Any other `area` name, such as "Water",
    /// makes a new area, up to 16; where two lie level with each other, the one first named later wins.
    void AddTriangles(std::span<const Vec3> points, std::span<const uint32_t> indices,
                      std::string_view area = kWalkable);
    /// Unlike a shell of triangles, a box is solid: no ground is left inside it.
    void AddBox(const Vec3& center, const Vec3& size, const Quat& rotation = kIdentity,
                std::string_view area = kWalkable);

    /// Uses every core; the same input gives the same bytes.
    std::string Build() const;

private:
    friend class TileRasteriser;

    struct Triangle {
        Vec3 A, B, C;
        uint8_t Area = 0;  ///< 0 cannot be stood on; otherwise one more than the index of its name
    };
    struct Solid {
        Vec3 Outline[4];
        Bounds Box;
    };

    uint8_t AreaCode(std::string_view name);

    NavMeshSettings settings;
    std::vector<std::string> areas{std::string(kWalkable)};
    std::vector<Triangle> triangles;
    std::vector<Solid> solids;
    Bounds bounds;
};

}  // namespace engine
