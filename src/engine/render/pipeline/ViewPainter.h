#pragma once

#include <optional>

#include "engine/render/Painter.h"
#include "engine/render/pipeline/DrawList.h"
#include "engine/render/pipeline/GpuCache.h"
#include "engine/render/pipeline/Shaders.h"
#include "engine/render/pipeline/ShadowMap.h"

namespace engine {

/// Draws one view: shadows, solid things, sky, blended things.
class ViewPainter {
public:
    struct Job {
        const View& Seen;
        const Atmosphere& Air;
        const FrameSettings& Frame;
        const gl::Target& Target;
        DrawStatistics& Statistics;
    };

    ViewPainter(GpuCache& cache, Shaders& shaders);

    void Draw(const Job& job, std::span<const DrawItem> items);

private:
    std::vector<ShadowMap::Job> PlanShadows(const Job& job, std::span<const DrawItem> items);
    void DrawShadows(const Job& job, const ShadowMap::Job& square, std::span<const DrawCommand> commands);
    void DrawSurfaces(const Job& job, const Mat4& toClip, std::span<const DrawCommand> commands);
    void DrawSky(const Job& job);
    void Submit(const Job& job, gl::Program& program, const DrawCommand& command, bool upsideDown);

    GpuCache& cache;
    Shaders& shaders;
    DrawList list;
    VertexSource batched;
    gl::VertexArray noVertices;
    std::optional<ShadowMap> shadows;
    std::shared_ptr<Texture> noise;
};

}  // namespace engine
