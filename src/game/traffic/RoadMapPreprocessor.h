#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/traffic/RoadMap.h"

namespace game {

class Node;

/// An authored link from one node to another, with the median's half-width on this side.
struct NodeLink {
    engine::Ref<game::Node> Link;
    float SpacerLineWidth = 0;

    static void Describe(engine::Fields<NodeLink>& fields);
};

/// A point of an authored road or sidewalk graph, linked to others; nodes sit under "VehicleNodes" or
/// "PedestrianNodes". Only the baking reads them.
class Node : public engine::Component {
public:
    int LineCount = 1;
    float SpeedLimit = std::numeric_limits<float>::infinity();
    float DebugSize = 10;
    engine::Color DebugColor{1, 1, 1, 1};
    engine::Color LineColor{1, 1, 1, 1};
    std::vector<engine::Ref<Node>> Links;  ///< kept with the node; the baking reads `NodeLinks`
    std::vector<NodeLink> NodeLinks;

    static void Describe(engine::Fields<Node>& fields);

    /// The target of every entry of `NodeLinks`, in order, empty ones included.
    std::vector<Node*> GetLinkedNodesList() const;
    /// The width of the first link to `toNode`, or 0.
    float GetSpaceLineWidthToNode(const Node* toNode) const;
};

/// A point while the graph is baked.
struct RoadPoint;
struct RoadLink {
    RoadPoint* Link = nullptr;
    float SpacerLineWidth = 0;
};
struct RoadPoint {
    engine::Vec3 Point{0};
    std::vector<RoadLink> RoadLinks;
    int LineCount = 1;
    float SpeedLimit = RoadMapPoint::kNoSpeedLimit;

    float GetSpaceLineWidthToNode(const RoadPoint* toNode) const;
};

/// Bakes an authored graph of nodes into the flat list of a road map: depth-first from each node in turn, with no
/// segment longer than 50 m.
class RoadMapPreprocessor {
public:
    static constexpr float NodesMaxDistance = 50;

    /// Makes every link two-way and drops links that are empty or lead back to their own node.
    static void CureNodes(const std::vector<Node*>& nodes);
    /// The points of a cured graph in baked order; none for none.
    std::vector<RoadMapPoint> PrebuildRoadPoints(const std::vector<Node*>& nodes);

private:
    void NodeBypass(Node* node);
    void RoadPointDistanceBypass(RoadPoint* point);

    std::vector<std::unique_ptr<RoadPoint>> points;  ///< in insertion order
    std::vector<Node*> usedNodes;
    std::vector<const RoadPoint*> usedRPs;
    std::vector<std::pair<Node*, RoadPoint*>> nodeToPoints;  ///< in insertion order
};

}  // namespace game
