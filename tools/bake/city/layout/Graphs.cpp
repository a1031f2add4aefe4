#include "bake/city/layout/Graphs.h"

#include <fmt/format.h>

namespace bake::city {
namespace {

constexpr float kJunctionSpeed = 25;  ///< km/h, as drivers read a point's limit
constexpr int kWalkingLines = 3;

/// The corners of a junction, in the order that puts arm n between corners n and n + 1.
enum Corner { NorthWest, NorthEast, SouthEast, SouthWest, CornerCount };

}  // namespace

void Graph::Join(int a, int b, float median, int pieces) {
    const Vec3 from = Points[a].At, to = Points[b].At;
    pieces = std::max(pieces, static_cast<int>(glm::distance(from, to) / kLongestLink) + 1);
    int previous = a;
    for (int piece = 1; piece <= pieces; ++piece) {
        int next = b;
        if (piece < pieces) {
            next = static_cast<int>(Points.size());
            Points.push_back({glm::mix(from, to, static_cast<float>(piece) / pieces), Points[a].Lanes});
        }
        Points[previous].Links.push_back({next, median});
        Points[next].Links.push_back({previous, median});
        previous = next;
    }
}

std::string Graph::ToYaml() const {
    std::string text = "type: RoadMap\nm_Details:\n";
    for (const Point& point : Points) {
        text += fmt::format("  - {{Point: [{:.2f}, {:.2f}, {:.2f}], LineCount: {}, ", point.At.x, point.At.y,
                            point.At.z, point.Lanes);
        if (point.SpeedLimit > 0) text += fmt::format("SpeedLimit: {}, ", point.SpeedLimit);
        std::vector<std::string> links;
        for (const Link& link : point.Links)
            links.push_back(fmt::format("{{index: {}, SpacerLineWidth: {}}}", link.To, link.Median));
        text += fmt::format("links: [{}]}}\n", fmt::join(links, ", "));
    }
    return text;
}

Graph RoadGraph(const StreetGrid& grid) {
    Graph graph;
    for (const Junction& junction : grid.Junctions)
        graph.Points.push_back({Lift(junction.Centre, 0), kLanes, kJunctionSpeed});
    // Three pieces leave a free-running stretch in the middle of every street, and room to spawn away from the lights.
    for (const Street& street : grid.Streets) graph.Join(street.From, street.To, street.Median, 3);
    return graph;
}

Graph SidewalkGraph(const StreetGrid& grid) {
    Graph graph;
    for (const Junction& junction : grid.Junctions) {
        const int first = static_cast<int>(graph.Points.size());
        for (const Vec2& side : {Vec2(-1, 1), Vec2(1, 1), Vec2(1, -1), Vec2(-1, -1)})
            graph.Points.push_back(
                {Lift(junction.Centre + side * (junction.Half + kWalkLine), kKerbHeight), kWalkingLines});
        // Over a crossing where a street leaves, along the pavement where none does.
        for (int arm = 0; arm < CornerCount; ++arm) graph.Join(first + arm, first + (arm + 1) % CornerCount, 0, 1);
    }
    for (const Street& street : grid.Streets) {
        const auto join = [&](Corner from, Corner to) {
            graph.Join(street.From * CornerCount + from, street.To * CornerCount + to, 0, 3);
        };
        join(street.RunsNorth ? NorthWest : SouthEast, SouthWest);
        join(NorthEast, street.RunsNorth ? SouthEast : NorthWest);
    }
    return graph;
}

}  // namespace bake::city
