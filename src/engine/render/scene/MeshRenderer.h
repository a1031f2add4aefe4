#pragma once

#include "engine/assets/Mesh.h"
#include "engine/render/scene/Renderer.h"

namespace engine {

/// Draws a mesh at its object's pose.
class MeshRenderer : public Renderer {
public:
    std::shared_ptr<engine::Mesh> Mesh;

    static void Describe(Fields<MeshRenderer>& fields);

    /// A mesh of its own to fill at run time (lines, ropes, routes), put in place of `Mesh`. It starts empty and is
    /// marked Dynamic; call its Apply after each change.
    engine::Mesh& RuntimeMesh();

    Bounds WorldBounds() const override;

protected:
    void Gather(FrameItems& items) override;

private:
    /// What the world bounds were measured for.
    struct Seen {
        const engine::Mesh* Shape = nullptr;
        uint32_t Revision = 0;
        uint32_t Pose = 0;
        bool operator==(const Seen&) const = default;
    };

    std::shared_ptr<engine::Mesh> own;
    Seen seen;
    std::weak_ptr<const engine::Mesh> seenShape;
    Bounds seenBounds;
};

}  // namespace engine
