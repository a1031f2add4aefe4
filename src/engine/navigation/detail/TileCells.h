#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/navigation/NavMeshBuilder.h"

struct rcHeightfieldLayer;

// A tile's walkable cells: how they are stored, and how they become polygons.
namespace engine {

/// An upright box in which nobody can stand.
struct Carving {
    Vec3 Center = kZero;
    Vec3 Extents = kZero;
    float Yaw = 0;  ///< degrees

    Bounds Box() const;
};

struct TilePlace {
    int X = 0;
    int Z = 0;
    int Floor = 0;
    Bounds Box;
};

std::string PackCells(const rcHeightfieldLayer& cells, int x, int z, int floor);
TilePlace PlaceOfCells(std::string_view packed);
/// The data of a Detour tile; empty when no ground is left.
std::string CellsToPolygons(std::string_view packed, const NavMeshSettings& settings,
                            std::span<const Carving> carvings = {});

}  // namespace engine
