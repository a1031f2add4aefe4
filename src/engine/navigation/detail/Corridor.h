#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"

class dtQueryFilter;

namespace engine {

class LiveMesh;

/// The polygons from the one an agent stands on to the one its path ends on. Only the first point and the last are
/// kept: the corners in between are found again as the agent goes, so that the path bends round what has changed.
struct Corridor {
    std::vector<uint32_t> Polygons;
    Vec3 Position = kZero;  ///< on the first polygon
    Vec3 End = kZero;       ///< on the last

    /// The straight line from the start to the end inside the polygons, from `Position` on.
    struct Line {
        std::vector<Vec3> Points;
        std::vector<uint32_t> Entered;  ///< the polygon that each point leads into; 0 at the end
    };

    bool Empty() const { return Polygons.empty(); }
    /// One polygon, ending where it starts.
    void Reset(uint32_t polygon, const Vec3& position);

    /// Slides the start over the mesh toward `to`, taking in the polygons it crosses. False when the start could not
    /// get within `slack` of `to`, seen from above; the start goes as far as it can then.
    bool MoveStart(const LiveMesh& mesh, const dtQueryFilter& filter, const Vec3& to, float slack);
    /// Slides the end over the mesh toward `to`; false, and the end where it was, when it cannot get within `slack`.
    bool MoveEnd(const LiveMesh& mesh, const dtQueryFilter& filter, const Vec3& to, float slack);
    /// Drops the polygons before `polygon`; false when it is not in the corridor.
    bool StartAt(uint32_t polygon, const Vec3& position);

    /// Up to `most` points; with `areaChanges`, also where the line passes from one area into another.
    Line Straighten(const LiveMesh& mesh, int most, bool areaChanges = false) const;
    /// The whole straight line's length.
    float Length(const LiveMesh& mesh) const;
};

/// Puts the polygons `visited` on a move of the start in front of `path`, dropping those of `path` that the move
/// went past. `visited` starts where the move began.
void MergeMovedStart(std::vector<uint32_t>& path, std::span<const uint32_t> visited);
/// The same for a move of the end: `path` goes on with what the move visited after leaving it.
void MergeMovedEnd(std::vector<uint32_t>& path, std::span<const uint32_t> visited);

}  // namespace engine
