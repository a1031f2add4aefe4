#pragma once

#include <chrono>
#include <optional>

#include "engine/render/Painter.h"
#include "engine/render/pipeline/DrawList.h"
#include "engine/render/pipeline/GpuCache.h"
#include "engine/render/pipeline/Shaders.h"
#include "engine/render/pipeline/ShadowMap.h"

namespace engine {

/// Times the passes of a frame, each to its last pixel.
class PassClock {
public:
    /// Waits for what was asked so far and starts the clock.
    void Begin();
    /// Waits for the pass's pixels and counts the time since the last pass ended.
    void End(DrawPass pass, DrawStatistics& statistics);

private:
    std::chrono::steady_clock::time_point since;
};

/// Draws one view: shadows, solid things, sky, blended things.
class ViewPainter {
public:
    struct Job {
        const View& Seen;
        const Atmosphere& Air;
        const FrameSettings& Frame;
        const gl::Target& Target;
        DrawStatistics& Statistics;
        PassClock* Clock = nullptr;  ///< when the passes are timed
    };

    ViewPainter(GpuCache& cache, Shaders& shaders);

    /// Before the frame's first view.
    void BeginFrame() {
        if (shadows) shadows->BeginFrame();
    }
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
