#pragma once

#include <optional>
#include <span>

#include "engine/render/pipeline/DrawList.h"
#include "engine/render/pipeline/Gl.h"

namespace engine {

/// What the sun sees, as two squares in one depth texture: a fine one round the viewer, drawn every frame, and a wide
/// one of the landmarks alone, drawn again only when they change or the viewer has gone far.
class ShadowMap {
public:
    struct Square {
        glm::ivec2 Corner{};  ///< in the texture
        int Texels = 0;
        Vec2 Center{};  ///< in the sun's space, on a whole texel so that edges do not crawl
        float Width = 1;
    };
    struct Job {
        Square Area;
        Pass Casters;
    };

    explicit ShadowMap(int nearTexels);

    /// Before the views of a frame.
    void BeginFrame();
    /// Follows the view and gives the squares that must be drawn.
    std::vector<Job> Update(const View& view, Quat sun, const RenderQuality& quality, std::span<const DrawItem> items);
    /// Clears a square and directs drawing into it.
    void BeginDrawing(const Square& square) const;
    void SetUniforms(gl::Program& program) const;

    int NearTexels() const { return near.Texels; }
    GLuint Image() const { return depth.Id(); }

private:
    Job JobFor(const Square& square, PassContent content) const;
    /// Scale and offset from the sun's space to the texture's.
    Vec4 ToTexture(const Square& square) const;

    Square near;
    Square wide;
    Vec2 textureSize;
    Quat sunRotation{1, 0, 0, 0};
    Mat4 toSun{1};  ///< metres across, and depth from 0 to 1
    Vec3 wideViewer{0};
    float wideReach = 0;       ///< as far as the wide square was drawn for
    float frameReach = 0;      ///< the farthest reach of this frame's views so far
    float lastFrameReach = 0;  ///< and of the frame before
    std::optional<size_t> wideSignature;
    gl::Image depth;
    gl::Framebuffer framebuffer;
};

}  // namespace engine
