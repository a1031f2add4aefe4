#pragma once

#include "engine/assets/Mesh.h"
#include "engine/assets/gltf/GltfFile.h"

namespace engine::gltf {

/// Points and lines are not drawn.
bool HasTriangles(const tinygltf::Primitive& primitive);

/// Adds a primitive as a new sub-mesh, with only the vertices it uses.
void AppendPrimitive(const File& file, const tinygltf::Primitive& primitive, bool skinned, Mesh& mesh);

}  // namespace engine::gltf
