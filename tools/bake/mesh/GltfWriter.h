#pragma once

#include <string>

#include "bake/mesh/MeshBuilder.h"

namespace bake {

/// A named part of a model, placed relative to its parent.
struct ModelNode {
    std::string Name;
    Vec3 Position{0};
    Quat Rotation = engine::kIdentity;
    MeshBuilder Mesh;
    /// Below 0.5 the surface reflects the sky.
    float Roughness = 1;
    std::vector<ModelNode> Children;
    /// For a skinned mesh, the names of its joints: nodes listed before this one, none of them rotated at rest.
    std::vector<std::string> Joints;
};

/// Evenly spaced samples of one node's motion, from the clip's start to its end. Either list may be empty.
struct Track {
    std::string Target;
    std::vector<Vec3> Positions;
    std::vector<Quat> Rotations;
};

struct Clip {
    std::string Name;
    float Seconds = 1;
    bool Loop = true;
    std::vector<Track> Tracks;
    /// Times and the methods called at them.
    std::vector<std::pair<float, std::string>> Events;
};

/// The bytes of a .glb file: right-handed (x is negated) and with linear colours.
std::string WriteGlb(const ModelNode& root, std::span<const Clip> clips = {});

}  // namespace bake
