#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace game {

/// The arithmetic of a fixed square grid of sectors in the ground plane, centred on a point. A sector's number is
/// x + L·z, where x counts along world +x from the grid's start (its lower-left corner) and z along world +z.
struct SectorGrid {
    engine::Vec3 Center = engine::kZero;
    float SectorSize = 100;    ///< the edge of a sector, metres
    int SectorLineCount = 10;  ///< L: sectors in a row and in a column

    /// The lower-left corner, half the grid's width left of and behind the centre.
    engine::Vec3 StartPoint() const;
    engine::Vec3 EndPoint() const;

    /// -1 outside the grid, with an error logged, except for a point exactly on the far edge.
    int GetSector(const engine::Vec3& position) const;
    /// The same without a word.
    int FindSector(const engine::Vec3& position) const;
    /// Within the grid's square in the ground plane, its edges included.
    bool Contains(const engine::Vec3& position) const;
    /// -1 when either coordinate is outside 0 to L - 1.
    int SectorByCoords(int x, int z) const;
    void GetSectorCoords(int sector, int& x, int& z) const;
    /// The neighbours inside the grid (x - 1 to x + 1 outside, z - 1 to z + 1 inside), then the sector itself last.
    /// Empty for a number outside the grid.
    std::vector<int> GetAroundSectors(int center) const { return GetBlockSectors(center, 1); }
    /// The same for the block reaching `reach` sectors each way: columns x - reach to x + reach outside, rows inside.
    std::vector<int> GetBlockSectors(int center, int reach) const;
    float DistanceInSectors(int a, int b) const;
    engine::Vec3 GetSectorCenter(int sector) const;
    int SectorCount() const { return SectorLineCount * SectorLineCount; }
};

/// The seconds to the next refresh of the active sectors: the base period, shortened as the viewer speeds up.
float SectorRefreshPeriod(float basePeriod, float speedFactor, float speed);

/// The sector `steps` ahead of `sector` on each axis that carries more than 0.3 of the travel; `backward` points
/// against the travel. -1 when that is outside the grid.
int LookAheadSector(const SectorGrid& grid, int sector, const engine::Vec3& backward, int steps = 1);

}  // namespace game
