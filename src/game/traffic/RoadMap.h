#pragma once

#include <limits>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "game/foundation/lists/BaseListScriptable.h"

namespace engine {
class Random;
}

namespace game {

/// A way from one point of a road map to another, named by the target's position in the same list.
struct RoadMapLink {
    int index = 0;
    float SpacerLineWidth = 0;  ///< metres from the centre line to the inner edge of lane 1, on this side

    static void Describe(engine::Fields<RoadMapLink>& fields);
    bool operator==(const RoadMapLink&) const = default;
};

/// A point of a baked road or sidewalk graph. Every link is two-way: its target links back.
struct RoadMapPoint {
    static constexpr float kNoSpeedLimit = std::numeric_limits<float>::max();

    engine::Vec3 Point{0};  ///< on the centre line of the road or sidewalk
    std::vector<RoadMapLink> links;
    int LineCount = 1;                 ///< lanes each way; walking lines on a sidewalk
    float SpeedLimit = kNoSpeedLimit;  ///< km/h for traffic heading along this point's segments

    // The route finder's working fields, reset before each use; the next hops are positions in the same map.
    float DijkstraDistQwest = 0;
    float DijkstraDistUser = 0;
    int NextPointToQwest = -1;
    int NextPointToUserpoint = -1;

    static void Describe(engine::Fields<RoadMapPoint>& fields);
    bool operator==(const RoadMapPoint&) const = default;
};

/// The baked road graph for cars, or the sidewalk graph for pedestrians. Points refer to each other by position.
class RoadMap : public BaseListScriptable<RoadMapPoint, RoadMap> {
public:
    /// The point at a position of the list; throws std::out_of_range outside it.
    const RoadMapPoint& At(int index) const { return (*this)[static_cast<size_t>(index)]; }
    /// The position in this list of a point it holds, or -1.
    int IndexOf(const RoadMapPoint& point) const;
};

/// The widths that lay lanes out along a map's segments.
struct LaneWidths {
    float RoadLineSize = 3;  ///< width of a car lane
    float OffsetFromCrossRoadPoint = 0;
    float SideWalkLineSize = 0.3f;  ///< width of a walking line
};

/// The start and end of one lane along a segment.
struct LaneEnds {
    engine::Vec3 startLine{0};
    engine::Vec3 endLine{0};
};

namespace roads {

inline constexpr float kLinePointUpShift = 0.5f;  ///< car lane points lie this far above the map points

/// To the left of a horizontal direction of travel, in the plane.
engine::Vec3 Side(const engine::Vec3& direction);

/// The sideways unit vector at `normalPoint` on the segment from `oppositePoint`, bisecting a plain point's corner,
/// with the factor by which the lane offset widens there (1 on straight roads, up to 2 on a sharp bend).
engine::Vec3 LineNormal(const RoadMap& map, const RoadMapPoint& normalPoint, const RoadMapPoint& oppositePoint,
                        float& turnRadius);
/// Lane ends stop short of a crossroads by `shiftValue` for each of its lanes.
engine::Vec3 CrossRoadShift(const RoadMapPoint& atPoint, const engine::Vec3& lineDirection, float shiftValue);
/// The median half-width of a segment: the mean of its two links' widths, either one alone, or 0.
float CalculateSpacerLineWidth(const RoadMapPoint& firsPoint, const RoadMapPoint& secondPoint, const RoadMap& map);
/// Lane `line` (1-based) of a car segment, on the right-hand side of travel, lane 1 next to the median.
LaneEnds CalcTargetPoint(const RoadMap& map, const RoadMapPoint& from, const RoadMapPoint& to, int line,
                         const LaneWidths& widths);
/// The same for a walking line of the sidewalk map, at the map's height.
LaneEnds CalcTargetSidewalkPoint(const RoadMap& map, const RoadMapPoint& from, const RoadMapPoint& to, int line,
                                 const LaneWidths& widths);

/// Moves a driver or walker on to a random next segment from `to`, turning back only at a dead end, and picks its
/// lane there. Indices are positions in `map`.
void GetNextRoute(const RoadMap& map, int& from, int& to, int& line, engine::Random& random);
/// The linked point nearest to a spawn point: the first to head for. -1 for a point without links.
int BestDestinationPoint(const RoadMap& map, int point);

/// The nearest point over the whole map by 3D distance; the first of equals wins. -1 for an empty map.
int FindClosestFullSearch(const RoadMap& map, const engine::Vec3& position);
/// The nearest point whose horizontal squared distance is below `minSqrDistance`; -1 when none is.
int FindClosestFullSearch(const RoadMap& map, const engine::Vec3& position, float minSqrDistance);
/// The nearest of some points (positions in `map`) by 3D distance; -1 for none.
int FindClosestAmong(const RoadMap& map, const std::vector<int>& points, const engine::Vec3& position);

}  // namespace roads

}  // namespace game
