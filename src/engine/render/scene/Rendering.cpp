/*
 * Keeps the lists of enabled renderers and cameras and carries each frame from them to the
 * painter. Prepare gathers the renderers' items and culls them into one shot per camera; Render
 * draws the shots in that order. The items in a shot still point into the arrays of `items`, so
 * these must stay untouched until the next Prepare. Renderers and cameras point back through
 * `listedWith`, which stops them from being listed twice or removed from a list they are not in.
 */
#include "engine/render/scene/Rendering.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/assets/Mesh.h"
#include "engine/assets/Reader.h"
#include "engine/core/Log.h"
#include "engine/render/Frustum.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/Renderer.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

constexpr const char* kAtmosphereKey = "Atmosphere";
constexpr float kLeastRenderScale = 0.1f;
constexpr float kGreatestRenderScale = 2;

/// Turned to face the view about the origin of its transform, keeping its scale.
void FaceView(DrawItem& item, const View& view) {
    const Mat4& place = item.Transform;
    // The length of a column is the scale along that axis, without its sign.
    const Vec3 scale(Length(Vec3(place[0])), Length(Vec3(place[1])), Length(Vec3(place[2])));
    item.Transform = Compose(Vec3(place[3]), view.Rotation, scale);
    // Cull tests these bounds, so they must follow the new pose.
    item.WorldBounds = item.Shape->LocalBounds().Transformed(item.Transform);
}

bool DrawsBefore(const Camera* a, const Camera* b, uint64_t listedA, uint64_t listedB) {
    const bool intoTextureA = a->Target != nullptr;
    const bool intoTextureB = b->Target != nullptr;
    if (intoTextureA != intoTextureB) return intoTextureA;
    if (a->Depth != b->Depth) return a->Depth < b->Depth;
    // The sort is not stable, so equal depths need this last test to keep their order from frame
    // to frame.
    return listedA < listedB;
}

}  // namespace

Rendering::Rendering() {
    World& world = App().World();
    // A scene that is already active will not be announced again, so it is read here.
    if (const Scene* active = world.ActiveScene()) ReadAtmosphere(*active);
    world.SceneLoaded.Add(&listening, [this, &world](Scene& scene) {
        if (&scene == world.ActiveScene()) ReadAtmosphere(scene);
    });
}

Rendering::~Rendering() {
    // Renderers and cameras may outlive this object; with the pointer cleared, their OnDisable
    // does nothing.
    for (Renderer* renderer : renderers) renderer->listedWith = nullptr;
    for (Camera* camera : cameras) camera->listedWith = nullptr;
}

void Rendering::SetQualityLevel(int level) {
    quality = Clamp(level, RenderQuality::kLowest, RenderQuality::kHighest);
}

void Rendering::SetRenderScale(float scale) {
    renderScale = Clamp(scale, kLeastRenderScale, kGreatestRenderScale);
}

void Rendering::ReadAtmosphere(const Scene& scene) {
    const Node* given = scene.Settings().Find(kAtmosphereKey);
    // A scene without the entry gets the defaults, not the air of the scene before it.
    atmosphere = given ? Reader(&App().Assets()).Read<engine::Atmosphere>(*given) : engine::Atmosphere();
}

std::vector<Camera*> Rendering::Cameras() const {
    std::vector<Camera*> ordered = cameras;
    std::ranges::sort(ordered,
                      [](const Camera* a, const Camera* b) { return DrawsBefore(a, b, a->listedAs, b->listedAs); });
    return ordered;
}

Vec2 Rendering::ScreenSize() const {
    // At least one pixel each way, so that sizes can be divided by.
    return glm::max(App().Input().ScreenSize(), Vec2(1));
}

void Rendering::Add(Renderer& renderer) {
    if (renderer.listedWith) return;
    renderer.listedWith = this;
    renderer.listIndex = renderers.size();
    renderers.push_back(&renderer);
}

void Rendering::Remove(Renderer& renderer) {
    if (renderer.listedWith != this) return;
    Renderer* last = renderers.back();
    // The last renderer fills the gap, so removal takes constant time but changes the order:
    // taking B from A, B, C, D leaves A, D, C, and D's index becomes 1.
    renderers[renderer.listIndex] = last;
    last->listIndex = renderer.listIndex;
    renderers.pop_back();
    renderer.listedWith = nullptr;
}

void Rendering::Add(Camera& camera) {
    if (camera.listedWith) return;
    camera.listedWith = this;
    camera.listedAs = camerasListed++;
    cameras.push_back(&camera);
}

void Rendering::Remove(Camera& camera) {
    if (camera.listedWith != this) return;
    std::erase(cameras, &camera);
    camera.listedWith = nullptr;
}

void Rendering::Animate(float /*delta*/, float /*realDelta*/) {
    overlay.Clear();
}

void Rendering::Prepare() {
    // Counts on even when nothing is gathered, so that marks left by an earlier frame go out of
    // date.
    ++frame;
    items.Clear();
    if (!gathering) {
        // Nothing is kept alive for a picture that will not be drawn.
        gathered = {};
        shots.clear();
        return;
    }
    for (Renderer* renderer : renderers) {
        // One renderer that fails is logged and the rest still draw; what it had added before it
        // failed stays in the frame.
        try {
            renderer->Gather(items);
        } catch (const FatalError&) {
            throw;
        } catch (const std::exception& error) {
            LogError("{} of '{}' cannot be drawn: {}", renderer->Class().Name, renderer->Owner().Path(), error.what());
        }
    }
    // Must follow the last Gather. The result is a view into `items`, good until the next Clear.
    gathered = items.Finish();

    const Vec2 screen = ScreenSize();
    const std::vector<Camera*> ordered = Cameras();
    // Cameras that draw a far slice of the same world must fade into one horizon.
    float horizon = 0;
    for (const Camera* camera : ordered) {
        if (!camera->Orthographic) horizon = std::max(horizon, camera->Far);
    }
    // Resizing keeps the shots of the last frame and the memory of their lists; the loop sets
    // their fields anew.
    shots.resize(ordered.size());
    for (size_t i = 0; i < ordered.size(); ++i) {
        const Camera& camera = *ordered[i];
        Shot& shot = shots[i];
        shot.From = &camera;
        shot.Screen = screen;
        shot.View = camera.ViewFor(camera.Target ? camera.TargetSize() : screen);
        // With cameras of Far 450 and 2000, both get a horizon of 2000.
        if (!camera.Orthographic) shot.View.Horizon = horizon;
        shot.Mask = camera.CullingMask;
        shot.Distances.resize(layers::kCount);
        for (int layer = 0; layer < layers::kCount; ++layer) {
            // A layer distance of 600 with a Far of 450 gives 450.
            shot.Distances[layer] = std::min(camera.CullDistance(layer), camera.Far);
        }
        Cull(shot, true);
    }
}

// Refills the shot from `gathered` by layer, distance and sight. `tellRenderers` must be false
// once the frame is prepared, because the renderers behind `From` may be gone by then.
void Rendering::Cull(Shot& shot, bool tellRenderers) {
    const View& view = shot.View;
    const Frustum sight(view.Projection() * view.WorldToView());
    const bool shadows = view.Shadows && !view.Orthographic && atmosphere.Shadows;
    shot.Items.clear();
    for (const FrameItems::Entry& entry : gathered) {
        if ((shot.Mask & MaskOf(entry.Layer)) == 0) continue;
        // Only a billboard needs its copy before the tests; the rest are copied once they pass.
        std::optional<DrawItem> turned;
        if (entry.Billboard) {
            turned = entry.Item;
            FaceView(*turned, view);
        }
        const DrawItem& item = turned ? *turned : entry.Item;
        // What lies beyond its layer's reach casts no shadow into the picture either.
        if (DistanceToBox(view.Position, item.WorldBounds) > shot.Distances[entry.Layer]) continue;
        bool shadowOnly = item.ShadowOnly;
        // Three outcomes: in sight, it is drawn and its renderer marked as seen; out of sight but
        // casting, it stays for its shadow; otherwise it is dropped. The shadow twin of a faded
        // renderer skips the first, so it never marks its renderer.
        if (!shadowOnly && sight.Intersects(item.WorldBounds)) {
            if (tellRenderers && entry.From) entry.From->seenInFrame = frame;
        } else if (shadows && item.CastShadows) {
            shadowOnly = true;
        } else {
            continue;
        }
        if (turned) {
            shot.Items.push_back(std::move(*turned));
        } else {
            shot.Items.push_back(entry.Item);
        }
        // Set on the shot's copy, since other cameras cull the same entry and may see it.
        shot.Items.back().ShadowOnly = shadowOnly;
    }
}

void Rendering::Render(Painter& painter, FrameSettings settings, const engine::Overlay& over) {
    settings.Quality = RenderQuality::ForLevel(quality, painter.IsSoftware());
    settings.ShaderDetail = shaderDetail;
    settings.RenderScale = renderScale;
    painter.BeginFrame(settings);
    const Vec2 screen(settings.Width, settings.Height);
    for (Shot& shot : shots) {
        // Views into textures do not depend on the screen and keep their shape. Going from 1920 by
        // 1080 to 1080 by 1080 takes a full view's aspect from 1.78 to 1, which narrows what it
        // sees, so it is culled again.
        if (!shot.View.Target && shot.Screen != screen) {
            // The screen changed size since the frame was prepared: the view's shape changes with it.
            const Vec2 pixels = Vec2(shot.View.Viewport.z, shot.View.Viewport.w) * screen;
            shot.View.Aspect = pixels.y > 0 ? pixels.x / pixels.y : 1;
            shot.Screen = screen;
            Cull(shot, false);
        }
        painter.Draw(shot.View, atmosphere, shot.Items);
    }
    if (over.Batches().empty()) {
        painter.EndFrame(overlay);
    } else if (overlay.Batches().empty()) {
        painter.EndFrame(over);
    } else {
        // Copying is left to the case where both have batches; those of `over` come after the
        // engine's own.
        combined = overlay;
        combined.Append(over);
        painter.EndFrame(combined);
    }
}

void Rendering::RequestScreenshot(std::filesystem::path file, int scale) {
    // A second request before the first is taken replaces it; a scale below 1 becomes 1.
    screenshot = ScreenshotRequest{std::move(file), std::max(scale, 1)};
}

std::optional<Rendering::ScreenshotRequest> Rendering::TakeScreenshotRequest() {
    // Empties the request as it hands it over, so each is served once.
    return std::exchange(screenshot, std::nullopt);
}

// Empty for a camera that had no part in the last Prepare. The span lasts until its shot is culled
// again or the shots change.
std::span<const DrawItem> Rendering::PreparedFor(const Camera& camera) const {
    for (const Shot& shot : shots) {
        if (shot.From == &camera) return shot.Items;
    }
    return {};
}

}  // namespace engine
