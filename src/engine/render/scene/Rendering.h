#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/core/Ref.h"
#include "engine/render/Overlay.h"
#include "engine/render/Painter.h"
#include "engine/render/View.h"
#include "engine/render/scene/FrameItems.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Subsystem.h"

namespace engine {

class Camera;
class Renderer;
class Scene;

/// Draws the scene. It keeps the live cameras and renderers; as the frame is prepared it gathers what they draw and
/// works out what each camera sees, and once the frame is done the main loop has it drawn:
///     App().State<Rendering>().Render(painter, settings);
class Rendering : public Subsystem {
public:
    Rendering();
    ~Rendering() override;
    Rendering(const Rendering&) = delete;
    Rendering& operator=(const Rendering&) = delete;

    /// RenderQuality::kLowest to kHighest; others are clamped.
    void SetQualityLevel(int level);
    int QualityLevel() const { return quality; }
    /// The most costly shading drawn, as ShaderDetail's levels; any number is taken.
    void SetShaderDetail(int detail) { shaderDetail = detail; }
    int GetShaderDetail() const { return shaderDetail; }
    /// Whether a material's shading is within the shader detail allowed.
    bool Supports(const Material& material) const { return material.Detail <= shaderDetail; }
    /// The cameras' share of the screen's resolution, 0.1 to 2.
    void SetRenderScale(float scale);
    float RenderScale() const { return renderScale; }

    /// The light, sky and fog. It is read from the active scene's `settings: {Atmosphere: {...}}` as the scene
    /// loads, and code may change it after that.
    engine::Atmosphere& Atmosphere() { return atmosphere; }
    /// Flat triangles drawn over the cameras' pictures. It is emptied as each frame's animators run, so fill it
    /// after them: in after-frame callbacks or a subsystem's Prepare.
    engine::Overlay& Overlay() { return overlay; }

    /// The enabled cameras of active objects, in drawing order.
    std::vector<Camera*> Cameras() const;
    /// The screen's pixels, as the input last heard.
    Vec2 ScreenSize() const;

    /// Off, `Prepare` gathers and culls nothing and no renderer counts as seen: for frames that no picture is
    /// drawn of, such as a host's without a painter or with its drawing off. On by default.
    void SetGathering(bool on) { gathering = on; }

    void Animate(float delta, float realDelta) override;
    void Prepare() override;
    /// Draws the prepared frame: each camera in turn, then the overlay, then `over` (such as the interface's) on top.
    /// The quality, shader detail and render scale of `settings` are replaced by those set here.
    void Render(Painter& painter, FrameSettings settings, const engine::Overlay& over = {});

    /// A picture of a drawn frame asked for by the game, to be saved as a PNG file.
    struct ScreenshotRequest {
        std::filesystem::path File;
        int Scale = 1;  ///< times the screen's size in each direction
    };
    /// The main loop saves the next frame it draws into `file`, drawn again at `scale` times the screen's size (at
    /// least 1) with the interface enlarged alike. A later request before then replaces this one.
    void RequestScreenshot(std::filesystem::path file, int scale = 1);
    /// The request waiting, which is then forgotten.
    std::optional<ScreenshotRequest> TakeScreenshotRequest();

    /// Counts the frames prepared.
    int64_t PreparedFrame() const { return frame; }
    /// What a camera draws in the prepared frame, including what only casts a shadow into its picture; empty for a
    /// camera that was not live then.
    std::span<const DrawItem> PreparedFor(const Camera& camera) const;

private:
    friend class Camera;
    friend class Renderer;

    /// One camera's part of the prepared frame.
    struct Shot {
        const Camera* From = nullptr;  ///< only to be compared
        engine::View View;
        std::vector<float> Distances;  ///< for each layer
        LayerMask Mask = 0;
        Vec2 Screen{};  ///< the screen's size it was worked out for
        std::vector<DrawItem> Items;
    };

    void Add(Renderer& renderer);
    void Remove(Renderer& renderer);
    void Add(Camera& camera);
    void Remove(Camera& camera);
    void ReadAtmosphere(const Scene& scene);
    /// Fills the shot's items from the frame's; marks the renderers seen when they are still there to be told.
    void Cull(Shot& shot, bool tellRenderers);

    std::optional<ScreenshotRequest> screenshot;
    int quality = RenderQuality::kHighest;
    int shaderDetail = ShaderDetail::kFullest;
    float renderScale = 1;
    engine::Atmosphere atmosphere;
    engine::Overlay overlay;
    std::vector<Renderer*> renderers;
    std::vector<Camera*> cameras;
    uint64_t camerasListed = 0;
    FrameItems items;
    std::span<const FrameItems::Entry> gathered;
    std::vector<Shot> shots;
    int64_t frame = 0;
    bool gathering = true;
    engine::Overlay combined;  ///< the overlay and what is drawn over it
    Tracked listening;
};

}  // namespace engine
