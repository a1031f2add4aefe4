#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/navigation/NavMeshBuilder.h"

namespace engine {

/// What a navigation mesh file holds. It is baked on the machine that reads it, so numbers are stored as they are.
struct NavMeshFile {
    /// One floor of one square of the grid.
    struct Tile {
        std::string Cells;     ///< packed; kept so that obstacles can be carved out of it
        std::string Polygons;  ///< ready made for when there is no obstacle, so that loading is quick
    };

    NavMeshSettings Settings;
    Vec3 Origin = kZero;
    std::vector<std::string> Areas;
    std::vector<Tile> Tiles;

    float TileSize() const { return Settings.CellSize * static_cast<float>(Settings.TileCells); }

    std::string Write() const;
    /// Throws `FatalError` for anything but a whole file of this version. `name` is what the error calls it.
    static NavMeshFile Read(std::string_view bytes, std::string_view name);
};

}  // namespace engine
