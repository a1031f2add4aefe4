/*
 * Turns linked nodes into a flat list of road map points that refer to each other by position.
 * `CureNodes` edits the nodes themselves and should run first, because the splitting of long
 * segments relies on links back. `PrebuildRoadPoints` then copies the nodes depth-first into
 * `RoadPoint` objects, splits segments over the maximum length and finally swaps pointers for
 * indices. The passes share the member vectors; `points` owns the objects that the others only
 * point at.
 */
#include "game/traffic/RoadMapPreprocessor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace game {
namespace {

// `T` is deduced from both arguments, so the item must have exactly the list's element type; hence
// the casts to `const RoadPoint*` further down.
template <class T>
bool Holds(const std::vector<T>& list, const T& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

REGISTER_TYPE(Node);

void NodeLink::Describe(engine::Fields<NodeLink>& fields) {
    fields.Add("Link", &NodeLink::Link);
    fields.Add("SpacerLineWidth", &NodeLink::SpacerLineWidth);
}

void Node::Describe(engine::Fields<Node>& fields) {
    fields.Add("LineCount", &Node::LineCount);
    fields.Add("SpeedLimit", &Node::SpeedLimit);
    fields.Add("DebugSize", &Node::DebugSize);
    fields.Add("DebugColor", &Node::DebugColor);
    fields.Add("LineColor", &Node::LineColor);
    fields.Add("Links", &Node::Links);
    fields.Add("NodeLinks", &Node::NodeLinks);
}

std::vector<Node*> Node::GetLinkedNodesList() const {
    std::vector<Node*> linked;
    for (const NodeLink& link : NodeLinks) linked.push_back(link.Link.Get());
    return linked;
}

// A result of 0 can mean a link of zero width as well as no link.
float Node::GetSpaceLineWidthToNode(const Node* toNode) const {
    for (const NodeLink& link : NodeLinks)
        if (link.Link.Get() == toNode) return link.SpacerLineWidth;
    return 0;
}

float RoadPoint::GetSpaceLineWidthToNode(const RoadPoint* toNode) const {
    for (const RoadLink& link : RoadLinks)
        if (link.Link == toNode) return link.SpacerLineWidth;
    return 0;
}

void RoadMapPreprocessor::CureNodes(const std::vector<Node*>& nodes) {
    for (Node* node : nodes) {
        if (!node) continue;
        std::vector<size_t> doomed;
        for (size_t i = 0; i < node->NodeLinks.size(); ++i) {
            Node* target = node->NodeLinks[i].Link.Get();
            // Ruling out a link to itself here also means that the `push_back` below never grows
            // the vector being walked.
            if (!target || target == node) {
                doomed.push_back(i);
                continue;
            }
            // The link back takes this side's width; one that is already there keeps its own.
            if (!Holds(target->GetLinkedNodesList(), node))
                target->NodeLinks.push_back({node, node->NodeLinks[i].SpacerLineWidth});
        }
        // Erases from the back so that the remaining indices stay right: with 1 and 3 doomed,
        // removing 3 first leaves 1 in place.
        for (auto i = doomed.rbegin(); i != doomed.rend(); ++i)
            node->NodeLinks.erase(node->NodeLinks.begin() + static_cast<ptrdiff_t>(*i));
    }
}

std::vector<RoadMapPoint> RoadMapPreprocessor::PrebuildRoadPoints(const std::vector<Node*>& nodes) {
    usedNodes.clear();
    nodeToPoints.clear();
    points.clear();
    for (Node* node : nodes) NodeBypass(node);
    // Must be empty before the splitting pass: a new point could get the address of one from an
    // earlier bake and be taken for done.
    usedRPs.clear();
    const auto baked = nodeToPoints;
    for (const auto& [node, point] : baked) RoadPointDistanceBypass(point);

    std::vector<RoadMapPoint> result;
    const auto indexOf = [this](const RoadPoint* point) {
        for (size_t i = 0; i < points.size(); ++i)
            if (points[i].get() == point) return static_cast<int>(i);
        return -1;
    };
    // Node points come first, in depth-first order, and the points added by splitting follow, so a
    // position here is also the position in the result.
    for (const auto& point : points) {
        RoadMapPoint out;
        out.Point = point->Point;
        out.LineCount = point->LineCount;
        out.SpeedLimit = point->SpeedLimit;
        for (const RoadLink& link : point->RoadLinks) {
            const int index = indexOf(link.Link);
            if (index < 0) {
                engine::LogError("Exception: a link without a target");
                engine::LogError("Exception: point = ({}, {}, {})", point->Point.x, point->Point.y, point->Point.z);
                continue;
            }
            out.links.push_back({index, link.SpacerLineWidth});
        }
        result.push_back(std::move(out));
    }
    return result;
}

void RoadMapPreprocessor::NodeBypass(Node* node) {
    // A node without links gets no point of its own.
    if (!node || Holds(usedNodes, node) || node->NodeLinks.empty()) return;
    // Marked before its links are followed, which ends the recursion on loops and two-way links.
    usedNodes.push_back(node);
    auto made = std::make_unique<RoadPoint>();
    RoadPoint* point = made.get();
    point->Point = node->Position();
    point->LineCount = node->LineCount;
    // Infinity, the node's default, becomes the finite largest float that road maps use for no
    // limit.
    point->SpeedLimit = std::isinf(node->SpeedLimit) ? RoadMapPoint::kNoSpeedLimit : node->SpeedLimit;
    point->RoadLinks.resize(node->NodeLinks.size());
    points.push_back(std::move(made));
    // Registered before the recursion, so that nodes reached deeper down can already link back to
    // this point.
    nodeToPoints.emplace_back(node, point);
    for (size_t i = 0; i < node->NodeLinks.size(); ++i) {
        Node* linked = node->NodeLinks[i].Link.Get();
        if (!Holds(usedNodes, linked)) NodeBypass(linked);
        // Stays null for an empty link; `PrebuildRoadPoints` then logs the link and leaves it out.
        RoadPoint* target = nullptr;
        for (const auto& [known, baked] : nodeToPoints)
            if (known == linked) target = baked;
        point->RoadLinks[i] = {target, node->GetSpaceLineWidthToNode(linked)};
    }
}

void RoadMapPreprocessor::RoadPointDistanceBypass(RoadPoint* rp) {
    if (Holds(usedRPs, static_cast<const RoadPoint*>(rp))) return;
    usedRPs.push_back(rp);
    for (size_t i = 0; i < rp->RoadLinks.size(); ++i) {
        RoadPoint* to = rp->RoadLinks[i].Link;
        // A neighbour that is already done has dealt with this segment from its own end, so each
        // is split only once.
        if (!to || Holds(usedRPs, static_cast<const RoadPoint*>(to))) continue;
        const float distance = engine::Distance(rp->Point, to->Point);
        if (distance <= NodesMaxDistance) continue;
        // For 120 m this gives 2 extra points and a step of 40 m, at 40 and 80. Dividing by one
        // more than the count keeps each piece below the maximum, while a segment of exactly 50 m
        // stays whole.
        const int count = std::max(1, static_cast<int>(std::trunc(distance / NodesMaxDistance)));
        const float step = distance / static_cast<float>(count + 1);
        const engine::Vec3 direction = engine::Normalized(to->Point - rp->Point);
        // Both directions of the split segment get the mean of the two sides, so 2 and 4 give 3.
        // It has to be read before the links between `rp` and `to` are redirected below.
        const float width = (to->GetSpaceLineWidthToNode(rp) + rp->GetSpaceLineWidthToNode(to)) * 0.5f;
        RoadPoint* previous = rp;
        for (int k = 1; k <= count; ++k) {
            auto made = std::make_unique<RoadPoint>();
            RoadPoint* q = made.get();
            q->Point = rp->Point + direction * (step * static_cast<float>(k));
            q->LineCount = rp->LineCount;
            q->RoadLinks.resize(2);
            // Slot 0 leads back towards `rp`; slot 1 leads on and is filled by the next round, or
            // after the loop for the last point.
            q->RoadLinks[0] = {previous, width};
            if (k == 1)
                rp->RoadLinks[i] = {q, width};
            else
                previous->RoadLinks[1] = {q, width};
            usedRPs.push_back(q);
            points.push_back(std::move(made));
            previous = q;
        }
        // The far end still links straight to `rp`; its link is turned to the last inserted point,
        // so the chain can be followed from both ends.
        for (RoadLink& back : to->RoadLinks)
            if (back.Link == rp) {
                back = {previous, width};
                break;
            }
        previous->RoadLinks[1] = {to, width};
    }
}

}  // namespace game
