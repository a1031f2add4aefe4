#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"

namespace engine {

class Assets;

/// A run of a mesh's indices that is drawn with one material.
struct SubMesh {
    uint32_t First = 0;
    uint32_t Count = 0;
};

/// The bones that move one vertex. The weights are sorted, largest first, and add up to 1.
struct BoneWeights {
    std::array<uint16_t, 4> Bones{};
    std::array<float, 4> Weights{1, 0, 0, 0};
};

/// Triangles with clockwise front faces, from a model or made at run time. Call Apply after changing the arrays.
class Mesh {
public:
    std::string Name;
    std::vector<Vec3> Positions;
    std::vector<Vec3> Normals;  ///< like Uvs, Colors and Skin: empty, or one for each position
    std::vector<Vec2> Uvs;      ///< (0, 0) is a texture's top left corner
    std::vector<Color> Colors;
    std::vector<BoneWeights> Skin;
    std::vector<uint32_t> Indices;
    std::vector<SubMesh> SubMeshes;  ///< empty: all the indices are one
    bool Dynamic = false;            ///< set on a mesh that changes most frames, so that no copy of it is kept
    /// Off, a still mesh lets go of its vertex arrays once the GPU holds its own copy of them (see `Uploaded`), as a
    /// model's meshes do: their arrays are read again by nothing but a collider or a combiner, which are given meshes
    /// of their own. On for a mesh made at run time.
    bool Readable = true;

    std::vector<Mat4> BindPoses;         ///< for each bone, from the mesh's space to the bone's
    std::vector<std::string> BoneNames;  ///< for each bone, so that another skeleton can wear the mesh

    /// "models/x.glb#Name", a model's first mesh, or "builtin:" and Cube, Sphere, Quad (1 m, facing -z) or Plane
    /// (10 m square, facing up).
    static std::shared_ptr<Mesh> Load(Assets& assets, const std::string& path);

    /// Measures the bounds and has the mesh drawn anew. Throws std::invalid_argument if the arrays do not agree.
    void Apply();
    /// Empties the arrays but keeps their memory.
    void Clear();
    /// Sets each normal to the average of the triangles that share the vertex.
    void RecalculateNormals();
    /// Joins four vertices, given clockwise, with two triangles.
    void AddQuad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);

    /// Empty until Apply has succeeded.
    const Bounds& LocalBounds() const { return bounds; }
    size_t SubMeshCount() const { return SubMeshes.empty() ? 1 : SubMeshes.size(); }
    SubMesh SubMeshAt(size_t index) const;
    /// Counts the calls of Apply.
    uint32_t Revision() const { return revision; }
    /// The vertices it has, also once their arrays are given up.
    size_t VertexCount() const { return released ? releasedVertices : Positions.size(); }
    /// True once the vertex arrays are given up: only the GPU's copy can draw the mesh.
    bool Released() const { return released; }
    /// Told by the drawing once the GPU holds a copy of the vertices. An unreadable, still, unskinned mesh empties
    /// its vertex arrays and frees their memory; it keeps its indices, sub-meshes and bounds. The arrays are the
    /// mesh's contents for its readers, but for the drawing a copy of what the GPU has: this changes no content, so
    /// it may be done through a const mesh.
    void Uploaded() const;

private:
    void Validate() const;

    Bounds bounds;
    uint32_t revision = 0;
    bool released = false;
    size_t releasedVertices = 0;
};

}  // namespace engine
