#pragma once

#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Frustum.h"
#include "engine/render/effects/EffectGeometry.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Subsystem.h"

namespace engine {

class EffectRenderer;
class FrameItems;
class Material;
class Mesh;

/// The effects of the world, as `App().State<Effects>()`: it moves the live ones on each frame, and has what they
/// draw built and batched. Particle systems move on with game time, so they stand still at a time scale of 0,
/// unless they are told to use real time.
class Effects : public Subsystem {
public:
    Effects();
    ~Effects() override;
    Effects(const Effects&) = delete;
    Effects& operator=(const Effects&) = delete;

    /// The effects that are moving on now.
    size_t LiveCount() const;

    void Animate(float delta, float realDelta) override;

    /// Meshes built in the last frame, and the triangles in them: for measuring.
    int MeshesBuilt() const { return meshesBuilt; }
    size_t TrianglesBuilt() const { return trianglesBuilt; }

private:
    friend class EffectRenderer;

    /// Renderers drawn together agree on their first material, layer, order and shadows.
    using Key = std::tuple<const Material*, int, int, bool>;
    struct Group {
        std::vector<EffectRenderer*> Members;
        bool Submitted = false;
        bool Alone = false;  ///< of a renderer with a look of its own
    };

    void Add(EffectRenderer& renderer);
    void Remove(EffectRenderer& renderer);
    void Wake(EffectRenderer& renderer);
    /// Called by each renderer as the frame is gathered; the first of a group builds and submits all of it.
    void Gather(EffectRenderer& renderer, FrameItems& items);
    void BeginFrame(int64_t frame);
    void Submit(EffectRenderer& by, std::span<EffectRenderer* const> members, FrameItems& items,
                const std::shared_ptr<Mesh>& mesh);
    bool Seen(const EffectRenderer& renderer) const;

    std::shared_ptr<Material> plain;
    std::vector<EffectRenderer*> renderers;  ///< enabled, on active objects
    std::vector<Ref<EffectRenderer>> live;

    int64_t frame = -1;
    std::optional<Eye> eye;  ///< none: no camera sees anything
    std::vector<std::pair<Frustum, LayerMask>> sights;
    std::vector<Group> groups;
    std::vector<std::shared_ptr<Mesh>> meshes;  ///< one for each group, kept from frame to frame
    int meshesBuilt = 0;
    size_t trianglesBuilt = 0;
};

}  // namespace engine
