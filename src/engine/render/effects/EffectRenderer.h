#pragma once

#include "engine/render/scene/Renderer.h"

namespace engine {

struct Eye;
class Effects;
class Mesh;

/// A renderer of particles, lines or trails. Its triangles are made anew each frame, in the world and turned to the
/// main camera, and those of every effect that shares its first material, layer, order and shadows are drawn as one
/// mesh. One that has nothing to show costs nothing but the call.
///
/// A renderer with properties of its own, or faded, is drawn alone.
class EffectRenderer : public Renderer {
public:
    EffectRenderer();

    Bounds WorldBounds() const override;

protected:
    friend class Effects;

    /// Whether it has anything to draw now.
    virtual bool HasGeometry() const = 0;
    /// Where what it draws lies in the world, before it is built; it may be loose, but must hold all of it.
    virtual Bounds EffectBounds() const = 0;
    /// Adds its triangles, in the world, as `eye` sees them.
    virtual void Build(Mesh& mesh, const Eye& eye) = 0;
    /// Once a frame while it is live, after the routines: `delta` is game time, `realDelta` the wall clock's.
    virtual void Advance(float /*delta*/, float /*realDelta*/) {}
    /// Whether it wants Advance now.
    virtual bool IsLive() const { return false; }

    /// Asks for Advance from the next frame on, until IsLive turns false.
    void Wake();

    void Gather(FrameItems& items) final;
    void OnEnable() override;
    void OnDisable() override;

private:
    /// Draws `mesh`, which is in the world, with this renderer's settings.
    void SubmitMesh(FrameItems& items, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& material);

    Effects* listedWith = nullptr;
    size_t listIndex = 0;
    bool awake = false;
    int64_t groupFrame = -1;  ///< the frame `group` was worked out in
    size_t group = 0;
    std::shared_ptr<Mesh> own;  ///< for drawing alone
};

}  // namespace engine
