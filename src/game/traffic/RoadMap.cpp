/*
 * Computes lane geometry and picks routes over a graph of road points that name their neighbours
 * by index. IndexOf turns a point back into its index by address, so the points passed in must be
 * the map's own elements, not copies. CalcTargetPoint and CalcTargetSidewalkPoint hand their
 * widths to LanePoints, which joins median, side normals and crossroad shift into a lane's two
 * ends. GetNextRoute moves a traveller on by one link, and the closest-point searches return -1
 * when nothing fits. The functions keep no state between calls.
 */
#include "game/traffic/RoadMap.h"

#include <cmath>

#include "engine/core/Random.h"

namespace game {

REGISTER_TYPE(RoadMap);

void RoadMapLink::Describe(engine::Fields<RoadMapLink>& fields) {
    fields.Add("index", &RoadMapLink::index);
    fields.Add("SpacerLineWidth", &RoadMapLink::SpacerLineWidth);
}

void RoadMapPoint::Describe(engine::Fields<RoadMapPoint>& fields) {
    fields.Add("Point", &RoadMapPoint::Point);
    fields.Add("links", &RoadMapPoint::links);
    fields.Add("LineCount", &RoadMapPoint::LineCount);
    fields.Add("SpeedLimit", &RoadMapPoint::SpeedLimit);
}

int RoadMap::IndexOf(const RoadMapPoint& point) const {
    if (Count() == 0) return -1;
    const RoadMapPoint* first = &At(0);
    // The index follows from the address, which relies on the points lying in one contiguous
    // array; a copy with equal values is not recognised.
    const auto offset = &point - first;
    return offset >= 0 && offset < Count() ? static_cast<int>(offset) : -1;
}

namespace roads {
namespace {

/// The first link of `from` that leads to `to`, or null.
const RoadMapLink* LinkTo(const RoadMapPoint& from, int to) {
    for (const RoadMapLink& link : from.links)
        if (link.index == to) return &link;
    return nullptr;
}

LaneEnds LanePoints(const RoadMap& map, const RoadMapPoint& from, const RoadMapPoint& to, int line, float laneWidth,
                    float crossShift, float height) {
    const engine::Vec3 direction = engine::Normalized(to.Point - from.Point);
    const float median = CalculateSpacerLineWidth(from, to, map);
    float toTurn = 1;
    float fromTurn = 1;
    const engine::Vec3 toNormal = LineNormal(map, to, from, toTurn);
    const engine::Vec3 fromNormal = LineNormal(map, from, to, fromTurn);
    const float middle = static_cast<float>(line) - 0.5f;
    const engine::Vec3 up = engine::kUp * height;
    LaneEnds ends;
    // Each normal is taken looking from the opposite point, so on a straight road the two are
    // opposed; subtracting one and adding the other puts both ends on the same side. The crossroad
    // shift moves the end back and the start forward, so it shortens the lane at both.
    ends.endLine = to.Point - CrossRoadShift(to, direction, crossShift) -
                   (toNormal * median + toNormal * laneWidth * middle * toTurn) + up;
    ends.startLine = from.Point + CrossRoadShift(from, direction, crossShift) + fromNormal * median +
                     fromNormal * laneWidth * middle * fromTurn + up;
    return ends;
}

}  // namespace

// Reversing the direction flips the result, which LanePoints relies on for its signs.
engine::Vec3 Side(const engine::Vec3& direction) {
    return engine::Cross(direction, engine::kUp);
}

engine::Vec3 LineNormal(const RoadMap& map, const RoadMapPoint& normalPoint, const RoadMapPoint& oppositePoint,
                        float& turnRadius) {
    const engine::Vec3 a = engine::Normalized(normalPoint.Point - oppositePoint.Point);
    if (normalPoint.links.size() == 2) {
        const int opposite = map.IndexOf(oppositePoint);
        // One of the two links leads back to the opposite point; the other is where the road goes
        // on.
        const int next =
            normalPoint.links[0].index == opposite ? normalPoint.links[1].index : normalPoint.links[0].index;
        const engine::Vec3 b = engine::Normalized(map.At(next).Point - normalPoint.Point);
        // Widens the lane offset in bends. Straight on gives 0 and a 60-degree turn 1, both held
        // at 1; a right angle gives about 1.41.
        turnRadius = std::max(1.0f, engine::Length(a - b));
        return Side(engine::Normalized(a + b));
    }
    // A dead end or a junction has no single continuation, so the segment's own direction decides.
    turnRadius = 1;
    return Side(a);
}

engine::Vec3 CrossRoadShift(const RoadMapPoint& atPoint, const engine::Vec3& lineDirection, float shiftValue) {
    // Up to two links means a road's end or a bend, not a crossing, so lanes run right up to the
    // point.
    if (atPoint.links.size() <= 2) return engine::Vec3(0);
    // Grows with the point's lanes: a shift of 6 at a point with 2 lanes keeps 12 clear.
    return lineDirection * shiftValue * static_cast<float>(atPoint.LineCount);
}

float CalculateSpacerLineWidth(const RoadMapPoint& firsPoint, const RoadMapPoint& secondPoint, const RoadMap& map) {
    const RoadMapLink* there = LinkTo(firsPoint, map.IndexOf(secondPoint));
    const RoadMapLink* back = LinkTo(secondPoint, map.IndexOf(firsPoint));
    // Widths of 2 and 4 stored in the two directions give 3; a one-way link counts alone, and
    // unlinked points have no median.
    if (there && back) return (there->SpacerLineWidth + back->SpacerLineWidth) * 0.5f;
    if (there) return there->SpacerLineWidth;
    if (back) return back->SpacerLineWidth;
    return 0;
}

LaneEnds CalcTargetPoint(const RoadMap& map, const RoadMapPoint& from, const RoadMapPoint& to, int line,
                         const LaneWidths& widths) {
    return LanePoints(map, from, to, line, widths.RoadLineSize, widths.RoadLineSize + widths.OffsetFromCrossRoadPoint,
                      kLinePointUpShift);
}

LaneEnds CalcTargetSidewalkPoint(const RoadMap& map, const RoadMapPoint& from, const RoadMapPoint& to, int line,
                                 const LaneWidths& widths) {
    // Unlike car lanes, sidewalks keep back from a crossing by their own width without the extra
    // offset, and are not raised.
    return LanePoints(map, from, to, line, widths.SideWalkLineSize, widths.SideWalkLineSize, 0);
}

void GetNextRoute(const RoadMap& map, int& from, int& to, int& line, engine::Random& random) {
    const RoadMapPoint& here = map.At(to);
    const int count = static_cast<int>(here.links.size());
    // A point without links leaves from, to and line unchanged.
    if (count == 0) return;
    int slot = random.Range(0, count);
    // Avoids turning back by taking the next slot, wrapping at the end; with a single link (0 + 1)
    // % 1 is 0 again, so a dead end sends the traveller back.
    if (here.links[slot].index == from) slot = (slot + 1) % count;
    from = to;
    to = here.links[slot].index;
    const RoadMapPoint& start = map.At(from);
    const RoadMapPoint& next = map.At(to);
    // `start` is the point just reached. A wider road ahead, or any point that isn't a plain
    // two-link one, draws a new lane from 1 to LineCount; otherwise the lane is kept but lowered
    // to fit, so lane 3 becomes 2 on a two-lane road.
    if (start.LineCount < next.LineCount || start.links.size() != 2)
        line = random.Range(1, next.LineCount + 1);
    else
        line = std::min(line, next.LineCount);
}

int BestDestinationPoint(const RoadMap& map, int point) {
    const RoadMapPoint& from = map.At(point);
    int best = -1;
    float bestDistance = 0;
    for (const RoadMapLink& link : from.links) {
        const float distance = engine::Distance(from.Point, map.At(link.index).Point);
        // The first link is taken whatever its distance; on a tie the earlier link stays.
        if (best < 0 || distance < bestDistance) {
            best = link.index;
            bestDistance = distance;
        }
    }
    return best;
}

int FindClosestFullSearch(const RoadMap& map, const engine::Vec3& position) {
    int best = -1;
    float bestDistance = 0;
    for (int i = 0; i < map.Count(); ++i) {
        // Squared distances suffice, since they are only compared with each other.
        const float distance = engine::SqrDistance(map.At(i).Point, position);
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

int FindClosestFullSearch(const RoadMap& map, const engine::Vec3& position, float minSqrDistance) {
    int best = -1;
    // The argument acts as an exclusive upper limit, already squared: 100 accepts points less than
    // 10 away. The offset is flattened before it is measured, unlike in the search above.
    float bestDistance = minSqrDistance;
    for (int i = 0; i < map.Count(); ++i) {
        const float distance = engine::SqrLength(engine::Flat(map.At(i).Point - position));
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

int FindClosestAmong(const RoadMap& map, const std::vector<int>& points, const engine::Vec3& position) {
    int best = -1;
    float bestDistance = 0;
    // The indices must be valid for this map; an empty list gives -1.
    for (const int i : points) {
        const float distance = engine::SqrDistance(map.At(i).Point, position);
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace roads

}  // namespace game
