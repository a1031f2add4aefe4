#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

class Frustum;
class Mesh;

/// Where a mesh is looked at from, in the mesh's own space.
struct ClusterViewer {
    const Frustum& Sees;
    Vec3 Eye;
    float SmallestPerMetre = 0;  ///< a thing smaller than this times its distance is left out
    bool BothSides = false;
};

/// A large mesh's triangles grouped by place, by the way they face and by the size of the thing they belong to, so
/// that whole groups can be left out before the rasteriser spends time on them.
class MeshClusters {
public:
    explicit MeshClusters(const Mesh& mesh);

    /// Appends the indices of what may be seen of a sub-mesh, nearest first.
    void AppendVisible(size_t subMesh, const ClusterViewer& viewer, std::vector<uint32_t>& out) const;

private:
    struct Cluster {
        Bounds Box;
        int Facing = 0;  ///< +-1, +-2, +-3 along x, y, z; 0 for any way
        float ThingSize = 0;
        uint32_t First = 0;
        uint32_t Count = 0;
    };

    void AddSubMesh(const Mesh& mesh, size_t subMesh, const std::vector<float>& thingSizes);

    std::vector<uint32_t> indices;
    std::vector<std::vector<Cluster>> clustersBySubMesh;
};

}  // namespace engine
