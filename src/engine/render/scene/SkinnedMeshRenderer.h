#pragma once

#include "engine/assets/Mesh.h"
#include "engine/core/Ref.h"
#include "engine/render/scene/Renderer.h"

namespace engine {

/// Draws a mesh whose vertices follow bones, which are objects of the scene.
class SkinnedMeshRenderer : public Renderer {
public:
    /// May be swapped for another made for the same skeleton: its bones are then found by the names the mesh gives
    /// them, below the renderer's parent.
    std::shared_ptr<engine::Mesh> Mesh;
    /// One for each of the mesh's bind poses. A missing bone holds its vertices at the renderer's pose.
    std::vector<Ref<Object>> Bones;

    static void Describe(Fields<SkinnedMeshRenderer>& fields);

    Bounds WorldBounds() const override;

protected:
    void Gather(FrameItems& items) override;

private:
    /// Follows a change of mesh: the bones, and the box round each bone's vertices.
    void Bind();
    void Pose(std::vector<Mat4>& bones) const;
    Bounds PosedBounds(std::span<const Mat4> bones) const;

    std::shared_ptr<const engine::Mesh> bound;
    uint32_t boundRevision = 0;
    std::vector<Bounds> boneBoxes;  ///< in the mesh's space
    std::vector<Mat4> skin;         ///< for each bone, from the mesh's space to the world
};

}  // namespace engine
