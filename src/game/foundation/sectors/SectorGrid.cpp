/*
 * Converts between world positions, column and row pairs, and sector numbers, and derives blocks,
 * distances and look-ahead sectors from them. Positions are measured from StartPoint, and steps to
 * other sectors go through SectorByCoords, which turns anything outside the grid into -1. Nothing
 * is cached, so a change to the centre, size or line count takes effect at once.
 */
#include "game/foundation/sectors/SectorGrid.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace game {
namespace {

/// How much of the travel an axis must carry to look ahead along it.
constexpr float kLookAheadShare = 0.3f;

}  // namespace

engine::Vec3 SectorGrid::StartPoint() const {
    const float half = SectorSize * static_cast<float>(SectorLineCount) / 2;
    return Center - engine::Vec3(half, 0, half);
}

engine::Vec3 SectorGrid::EndPoint() const {
    const float half = SectorSize * static_cast<float>(SectorLineCount) / 2;
    return Center + engine::Vec3(half, 0, half);
}

int SectorGrid::GetSector(const engine::Vec3& position) const {
    if (!Contains(position)) {
        engine::LogError("Out of sector net for Position: ({:.1f}, {:.1f}, {:.1f})", position.x, position.y,
                         position.z);
        return -1;
    }
    return FindSector(position);
}

bool SectorGrid::Contains(const engine::Vec3& position) const {
    const engine::Vec3 start = StartPoint();
    const engine::Vec3 end = EndPoint();
    return position.x >= start.x && position.x <= end.x && position.z >= start.z && position.z <= end.z;
}

int SectorGrid::FindSector(const engine::Vec3& position) const {
    // This has to come before the casts, which cut toward zero: a point half a sector left of the
    // start gives -0.5, which would pass for column 0.
    if (!Contains(position)) return -1;
    const engine::Vec3 start = StartPoint();
    // With the default grid, x = -250 and z = 30 lie 250 and 530 from the start, giving column 2,
    // row 5 and sector 52.
    const auto x = static_cast<int>((position.x - start.x) / SectorSize);
    const auto z = static_cast<int>((position.z - start.z) / SectorSize);
    return SectorByCoords(x, z);
}

int SectorGrid::SectorByCoords(int x, int z) const {
    // Coordinates are tested because the number alone would hide a wrap: one step right of sector
    // 9 would be 10, the start of the next row.
    if (x < 0 || x >= SectorLineCount || z < 0 || z >= SectorLineCount) return -1;
    return x + SectorLineCount * z;
}

// Undoes SectorByCoords for numbers inside the grid; the range is the caller's to check.
void SectorGrid::GetSectorCoords(int sector, int& x, int& z) const {
    x = sector % SectorLineCount;
    z = sector / SectorLineCount;
}

std::vector<int> SectorGrid::GetBlockSectors(int center, int reach) const {
    std::vector<int> around;
    if (center < 0 || center >= SectorCount()) return around;
    int x = 0;
    int z = 0;
    GetSectorCoords(center, x, z);
    for (int dx = -reach; dx <= reach; ++dx) {
        for (int dz = -reach; dz <= reach; ++dz) {
            // The centre is left for the end, so that it appears once. Around sector 0 with reach
            // 1 the result is 10, 1, 11, 0.
            if (dx == 0 && dz == 0) continue;
            if (const int sector = SectorByCoords(x + dx, z + dz); sector >= 0) around.push_back(sector);
        }
    }
    around.push_back(center);
    return around;
}

float SectorGrid::DistanceInSectors(int a, int b) const {
    int ax = 0;
    int az = 0;
    int bx = 0;
    int bz = 0;
    GetSectorCoords(a, ax, az);
    GetSectorCoords(b, bx, bz);
    return std::sqrt(static_cast<float>((bx - ax) * (bx - ax) + (bz - az) * (bz - az)));
}

engine::Vec3 SectorGrid::GetSectorCenter(int sector) const {
    int x = 0;
    int z = 0;
    GetSectorCoords(sector, x, z);
    constexpr float kHalf = 0.5f;
    return StartPoint() +
           engine::Vec3((static_cast<float>(x) + kHalf) * SectorSize, 0, (static_cast<float>(z) + kHalf) * SectorSize);
}

float SectorRefreshPeriod(float basePeriod, float speedFactor, float speed) {
    // The 1 keeps the base period for a viewer at rest. A base of 1 with factor 0.1 and speed 10
    // gives 0.5.
    return basePeriod / (speed * speedFactor + 1);
}

int LookAheadSector(const SectorGrid& grid, int sector, const engine::Vec3& backward, int steps) {
    // Without this, -1 would split into column -1, row 0, and a step along +x would land in sector
    // 0.
    if (sector < 0) return -1;
    int x = 0;
    int z = 0;
    grid.GetSectorCoords(sector, x, z);
    const engine::Vec3 along = engine::Normalized(backward);
    if (std::abs(along.x) > kLookAheadShare) x -= steps * static_cast<int>(engine::Sign(along.x));
    if (std::abs(along.z) > kLookAheadShare) z -= steps * static_cast<int>(engine::Sign(along.z));
    return grid.SectorByCoords(x, z);
}

}  // namespace game
