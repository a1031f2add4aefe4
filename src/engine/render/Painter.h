#pragma once

#include <array>
#include <memory>
#include <span>

#include "engine/render/View.h"

namespace engine {

class Overlay;

struct FrameSettings {
    int Width = 1280;  ///< of the screen, pixels
    int Height = 720;
    float RenderScale = 1;  ///< the cameras' share of that resolution
    RenderQuality Quality;
    float Time = 0;  ///< seconds; moves clouds and water
    /// Screen pixels to an overlay pixel: a frame drawn larger than the screen, for a picture, keeps its interface
    /// where it was, only larger.
    float OverlayScale = 1;
    int ShaderDetail = ShaderDetail::kFullest;  ///< the most costly shading drawn, as ShaderDetail's levels
};

/// The stages of a frame's drawing, in their order.
enum class DrawPass { Lists, Shadows, Solid, Sky, Blended, Overlay };
inline constexpr size_t kDrawPasses = 6;

struct DrawStatistics {
    int DrawCalls = 0;
    size_t Triangles = 0;
    /// Seconds of each pass to its last pixel, when the painter times them (`Painter::TimePasses`).
    std::array<double, kDrawPasses> PassSeconds{};

    void Count(size_t triangles) {
        ++DrawCalls;
        Triangles += triangles;
    }
};

/// Turns views and meshes into pixels, and knows nothing of scenes. An OpenGL ES 3 context must be current for all
/// its life. A frame is BeginFrame, a Draw for each view and EndFrame; it can then be presented or captured.
class Painter {
public:
    Painter();
    ~Painter();

    void BeginFrame(const FrameSettings& settings);
    /// Give all the items, also those out of sight: they may cast shadows into it.
    void Draw(const View& view, const Atmosphere& atmosphere, std::span<const DrawItem> items);
    void EndFrame(const Overlay& overlay);

    /// Copies the frame to the window's back buffer.
    void Present() const;
    /// Waits until the frame's pixels exist, for measuring.
    void Finish() const;
    /// Times each pass of the frames from the next on, waiting for its pixels before the next begins; for measuring
    /// only, as the waits cost time of their own.
    void TimePasses(bool on);
    std::shared_ptr<Texture> Capture() const;

    /// Whether the processor does the drawing.
    bool IsSoftware() const;
    const DrawStatistics& Statistics() const;

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace engine
