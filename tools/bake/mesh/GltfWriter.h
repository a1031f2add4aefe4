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
};

/// The bytes of a .glb file: right-handed (x is negated) and with linear colours.
std::string WriteGlb(const ModelNode& root);

}  // namespace bake
