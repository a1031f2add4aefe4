#pragma once

#include <memory>
#include <unordered_map>

#include "engine/render/pipeline/Gl.h"
#include "engine/render/pipeline/MeshClusters.h"

namespace engine {

class Texture;

/// Vertices on the GPU, drawn with the frame's one index buffer.
struct VertexSource {
    gl::VertexArray Layout;
    gl::Buffer Vertices;

    explicit VertexSource(const gl::Buffer& indices);
};

/// A large mesh whose vertices stay on the GPU.
struct ResidentMesh {
    VertexSource Source;
    MeshClusters Clusters;

    ResidentMesh(const Mesh& mesh, const gl::Buffer& indices);
};

/// The GPU's copies of meshes and textures: made on first use, renewed on change, dropped with their originals.
class GpuCache {
public:
    const ResidentMesh& Resident(const std::shared_ptr<const Mesh>& mesh);
    GLuint Image(const std::shared_ptr<const Texture>& texture);
    const gl::Target& TargetOf(const std::shared_ptr<const Texture>& texture);
    const gl::Buffer& Indices() const { return indices; }

    void DropUnused();

private:
    template <typename Original, typename Copy>
    struct Entry {
        std::weak_ptr<const Original> Source;
        uint32_t Revision = 0;
        std::unique_ptr<Copy> Held;
    };

    gl::Buffer indices;
    std::unordered_map<const Mesh*, Entry<Mesh, ResidentMesh>> meshes;
    std::unordered_map<const Texture*, Entry<Texture, gl::Image>> images;
    std::unordered_map<const Texture*, Entry<Texture, gl::Target>> targets;
};

}  // namespace engine
