#pragma once

#include <string>

#include "bake/mesh/MeshBuilder.h"
#include "engine/assets/AnimationClip.h"

namespace bake {

/// A named part of a model, placed relative to its parent.
struct ModelNode {
    std::string Name;
    Vec3 Position{0};
    Quat Rotation = engine::kIdentity;
    MeshBuilder Mesh;
    /// Below 0.5 the surface reflects the sky.
    float Roughness = 1;
    /// Drawn with moving ripples that mirror the sky.
    bool Water = false;
    /// See-through, as a car's windows: what is behind shows dimmed.
    bool Glass = false;
    /// The physics and camera layer of the object that the node becomes; empty for its parent's.
    std::string Layer;
    std::vector<ModelNode> Children;
    /// For a skinned mesh, the names of its joints: nodes listed before this one, none of them rotated at rest.
    std::vector<std::string> Joints;
};

/// Evenly spaced samples of one node's motion, from the clip's start to its end. Either list may be empty.
struct Track {
    std::string Target;
    std::vector<Vec3> Positions;
    std::vector<Quat> Rotations;
    std::vector<Vec3> Scales;
};

struct Clip {
    std::string Name;
    float Seconds = 1;
    bool Loop = true;
    std::vector<Track> Tracks;
    /// The methods called as playback passes their times.
    std::vector<engine::AnimationEvent> Events;
};

/// The bytes of a .glb file: right-handed (x is negated) and with linear colours. The roots are the scene's top
/// nodes, so a clip's paths start with their names: a clip made on one skeleton fits every model that has it at the
/// top.
std::string WriteGlb(std::span<const ModelNode> roots, std::span<const Clip> clips = {});
inline std::string WriteGlb(const ModelNode& root, std::span<const Clip> clips = {}) {
    return WriteGlb(std::span(&root, 1), clips);
}

}  // namespace bake
