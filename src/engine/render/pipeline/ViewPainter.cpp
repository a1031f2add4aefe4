/*
 * Draws one view: shadows first, then solid surfaces, the sky and blended surfaces. Draw builds
 * the lists for all passes before it uploads anything, as they share one vertex and one index
 * buffer. Each command picks a shader variant from its surface and the job, and Submit sets the GL
 * state it needs, so the commands do not rely on what the one before left behind. Views into a
 * texture are flipped, which also affects the winding, the viewport and the sky's rays.
 */
#include "engine/render/pipeline/ViewPainter.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/assets/Texture.h"
#include "engine/render/pipeline/WeatherNoise.h"

namespace engine {
namespace {

// Puts the eye of an orthographic view so far back that the directions from it to things are
// nearly parallel.
constexpr float kParallelEyeDistance = 10000;

bool HasShadows(const ViewPainter::Job& job) {
    return job.Seen.Shadows && !job.Seen.Orthographic && job.Air.Shadows && job.Frame.Quality.ShadowMapSize > 0;
}

/// Textures have their top row first, so a view into one is drawn upside down.
float VerticalSign(const View& view) {
    return view.Target ? -1.0f : 1.0f;
}

// The field of view is the vertical angle in degrees: 90 gives 1.
float HalfHeightPerMetre(const View& view) {
    return std::tan(glm::radians(view.FieldOfView) / 2);
}

Pass CameraPass(const ViewPainter::Job& job) {
    const View& view = job.Seen;
    const Mat4 toClip = glm::scale(Mat4(1), {1, VerticalSign(view), 1}) * view.Projection() * view.WorldToView();
    if (view.Orthographic) {
        return {PassContent::Everything, toClip, view.Position - view.Rotation * Vec3(0, 0, kParallelEyeDistance)};
    }
    // The floor of 1 keeps a view without height from dividing by zero.
    const float pixels = std::max(static_cast<float>(job.Target.Size().y) * view.Viewport.w, 1.0f);
    // The size of a pixel at a distance of 1: 90 degrees over 1000 pixels give 0.002. With a
    // SmallestDetail of 2, things below 0.4 are then left out at a distance of 100.
    const float pixelPerMetre = 2 * HalfHeightPerMetre(view) / pixels;
    return {PassContent::Everything, toClip, view.Position, job.Frame.Quality.SmallestDetail * pixelPerMetre};
}

// What shapes the silhouette. Both the shadow and the surface pass start from it, so an image's
// holes appear in the shadow too.
unsigned OutlineFeatures(const Surface& look) {
    return (look.Image ? kTextured : 0U) | (look.Blend == BlendMode::Cutout ? kCutout : 0U);
}

unsigned SurfaceFeatures(const ViewPainter::Job& job, const Surface& look) {
    unsigned features = OutlineFeatures(look);
    const int detail = job.Frame.ShaderDetail;
    switch (look.Shading) {
        case ShadingMode::Lit:
            features |= kLit | (look.Gloss > 0 && detail >= ShaderDetail::kMirrors ? kGlossy : 0U);
            break;
        case ShadingMode::Water: features |= kLit | kWater; break;
        case ShadingMode::Reveal: features |= kReveal; break;
        case ShadingMode::Ring: features |= kRing; break;
        case ShadingMode::Unlit: break;
    }
    // Only the lighting reads this flag; for other surfaces it would compile a second, equal
    // program.
    if ((features & kLit) && look.DoubleSided) features |= kTwoSided;
    if ((features & kLit) && HasShadows(job)) {
        const bool soft = job.Frame.Quality.SoftShadows && detail >= ShaderDetail::kSoftEdges;
        features |= kShadowed | (soft ? kSoftShadows : 0U);
    }
    if (look.Fog && job.Air.Fog && !job.Seen.Orthographic) features |= kFogged;
    return features | (look.IsSolid() ? 0U : kBlended);
}

/// Scale and offset from a distance to the share of fog.
Vec2 FogRamp(const View& view, const Atmosphere& air) {
    constexpr float kShortest = 0.01f;
    const float end = std::min(air.FogEnd, std::max(view.Far, view.Horizon));
    // When the view ends before the fog would, the start moves in by the square root of that
    // ratio. A fog from 100 to 400 in a view that ends at 100 starts at 50, so a distance of 75
    // gets half of it.
    const float start = air.FogStart * std::sqrt(end / std::max(air.FogEnd, kShortest));
    const float scale = 1 / std::max(end - start, kShortest);
    return {scale, -start * scale};
}

void SetAtmosphere(gl::Program& program, const ViewPainter::Job& job) {
    const Atmosphere& air = job.Air;
    program.Set("uEye", job.Seen.Position);
    program.Set("uTime", job.Frame.Time);
    program.Set("uSunward", Euler(air.SunAngles) * Vec3(0, 0, -1));
    program.Set("uSunColor", air.SunColor.Rgb());
    program.Set("uSkyLight", air.SkyLight.Rgb());
    program.Set("uGroundLight", air.GroundLight.Rgb());
    // Without a sky behind them, things must fade into the plain fog colour.
    program.Set("uZenith", (job.Seen.Clear == ClearMode::Color ? air.FogColor : air.SkyColor).Rgb());
    program.Set("uHorizon", air.FogColor.Rgb());
    program.Set("uFog", FogRamp(job.Seen, air));
    // A rate of 0 leaves everything as clear as in air.
    const float rate = air.Water ? 1 / std::max(air.WaterClearness, 0.01f) : 0.0f;
    program.Set("uWater", Vec2(air.WaterLevel, rate));
    program.Set("uWaterColor", air.WaterColor.Rgb());
}

/// The view's share of its target in pixels: left, bottom, width, height.
glm::ivec4 PixelRect(const View& view, glm::ivec2 size) {
    const Vec4 share = glm::clamp(view.Viewport, 0.0f, 1.0f);
    const glm::ivec2 low(glm::round(Vec2(share.x, share.y) * Vec2(size)));
    // Both edges are rounded rather than the size, so two views that meet at a share of 0.5 get
    // the same pixel edge, without a gap or an overlap.
    const glm::ivec2 high(glm::round(glm::min(Vec2(share.x + share.z, share.y + share.w), 1.0f) * Vec2(size)));
    glm::ivec4 rect(low, glm::max(high - low, 0));
    // A texture's rows run from the top, so its lower share is at the end.
    if (view.Target) rect.y = size.y - high.y;
    return rect;
}

/// Directs drawing into the view's share of the target and clears that share.
void BeginView(const View& view, glm::ivec2 size) {
    const glm::ivec4 rect = PixelRect(view, size);
    glViewport(rect.x, rect.y, rect.z, rect.w);
    if (view.Clear == ClearMode::Nothing) return;
    const bool whole = rect == glm::ivec4(0, 0, size);
    gl::Switch(GL_SCISSOR_TEST, !whole);
    glScissor(rect.x, rect.y, rect.z, rect.w);
    const Vec4 color = view.Background.Rgba();
    glClearColor(color.x, color.y, color.z, color.w);
    // A clear obeys the depth mask, which the blended surfaces of an earlier view may have left
    // off.
    glDepthMask(GL_TRUE);
    // With a sky only depth is cleared, as the sky pass paints each pixel that no solid surface
    // covers.
    glClear(view.Clear == ClearMode::Color ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

/// Ends a pass on the job's clock, if it has one.
void EndPass(const ViewPainter::Job& job, DrawPass pass) {
    if (job.Clock) job.Clock->End(pass, job.Statistics);
}

}  // namespace

void PassClock::Begin() {
    // Waits for the GPU, so that work sent earlier is not counted in the first pass.
    glFinish();
    since = std::chrono::steady_clock::now();
}

void PassClock::End(DrawPass pass, DrawStatistics& statistics) {
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    // Adds up, so several views can share one set of statistics. The end of this pass is also the
    // start of the next.
    statistics.PassSeconds[static_cast<size_t>(pass)] += std::chrono::duration<double>(now - since).count();
    since = now;
}

ViewPainter::ViewPainter(GpuCache& cache, Shaders& shaders)
    : cache(cache), shaders(shaders), list(cache), batched(cache.Indices()), noise(MakeWeatherNoise()) {}

void ViewPainter::Draw(const Job& job, std::span<const DrawItem> items) {
    list.Begin(items);
    const std::vector<ShadowMap::Job> squares = PlanShadows(job, items);
    std::vector<std::vector<DrawCommand>> casters;
    casters.reserve(squares.size());
    // Building also adds to the list's shared vertices and indices, so every pass must be built
    // before the uploads below.
    for (const ShadowMap::Job& square : squares) casters.push_back(list.Build(square.Casters));
    const Pass pass = CameraPass(job);
    const std::vector<DrawCommand> commands = list.Build(pass);

    // The index buffer's binding belongs to the bound vertex array, so this one must be bound
    // before the upload. Resident meshes have the same index buffer in their own arrays and see
    // the new indices too.
    glBindVertexArray(batched.Layout.Id());
    gl::Upload(GL_ARRAY_BUFFER, batched.Vertices, list.Vertices(), GL_STREAM_DRAW);
    gl::Upload(GL_ELEMENT_ARRAY_BUFFER, cache.Indices(), list.Indices(), GL_STREAM_DRAW);
    gl::Bind(kNoiseUnit, cache.Image(noise));
    // The shadow texture must not be bound for reading while it is drawn into.
    gl::Bind(kShadowUnit, 0);
    // Less or equal lets the sky pass at the far plane, where its depth equals the cleared one.
    glDepthFunc(GL_LEQUAL);
    EndPass(job, DrawPass::Lists);
    for (size_t i = 0; i < squares.size(); ++i) DrawShadows(job, squares[i], casters[i]);
    if (shadows) gl::Bind(kShadowUnit, shadows->Image());
    EndPass(job, DrawPass::Shadows);

    // Drawing shadows bound another framebuffer and viewport, so the target is set up only now.
    job.Target.Bind();
    BeginView(job.Seen, job.Target.Size());
    // Splits the list at the first command that is not solid; this relies on the list having all
    // solid ones before it.
    const auto blended = std::find_if(commands.begin(), commands.end(), [](auto& c) { return !c.Look.IsSolid(); });
    DrawSurfaces(job, pass.ToClip, {commands.begin(), blended});
    EndPass(job, DrawPass::Solid);
    // After the solid surfaces, so that hidden sky costs little, and before the blended ones,
    // which need it behind them.
    if (job.Seen.Clear == ClearMode::Sky) DrawSky(job);
    EndPass(job, DrawPass::Sky);
    DrawSurfaces(job, pass.ToClip, {blended, commands.end()});
    EndPass(job, DrawPass::Blended);
}

std::vector<ShadowMap::Job> ViewPainter::PlanShadows(const Job& job, std::span<const DrawItem> items) {
    if (!HasShadows(job)) return {};
    const RenderQuality& quality = job.Frame.Quality;
    // A change of quality makes a new map, which knows no wide square yet and so draws one at
    // once.
    if (!shadows || shadows->NearTexels() != quality.ShadowMapSize) shadows.emplace(quality.ShadowMapSize);
    return shadows->Update(job.Seen, Euler(job.Air.SunAngles), quality, items);
}

void ViewPainter::DrawShadows(const Job& job, const ShadowMap::Job& square, std::span<const DrawCommand> commands) {
    shadows->BeginDrawing(square.Area);
    // A face must not shade itself anywhere under the filter, which is wider when it is soft.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(job.Frame.Quality.SoftShadows ? 2.8f : 1.9f, 2);
    for (const DrawCommand& command : commands) {
        gl::Program& program = shaders.Use(ShaderKind::Shadow, OutlineFeatures(command.Look));
        program.Set("uToClip", square.Casters.ToClip);
        Submit(job, program, command, false);
    }
    // Left on, the offset would shift the depth of the visible surfaces too.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void ViewPainter::DrawSurfaces(const Job& job, const Mat4& toClip, std::span<const DrawCommand> commands) {
    const gl::Program* previous = nullptr;
    for (const DrawCommand& command : commands) {
        const Surface& look = command.Look;
        if (look.Image == job.Target.ColorImage()) continue;  // a picture cannot be read while it is drawn
        gl::Program& program = shaders.Use(ShaderKind::Surface, SurfaceFeatures(job, look));
        // These values hold for the whole pass and stay in the program, so they are set again only
        // when the program changes. The pointer starts null in each call, so another view never
        // inherits them.
        if (&program != previous) {
            previous = &program;
            program.Set("uToClip", toClip);
            SetAtmosphere(program, job);
            if (shadows) shadows->SetUniforms(program);
        }
        // The normals' matrix is not sent in the shadow pass, which does no lighting.
        program.Set("uNormalToWorld", NormalTransform(command.Transform));
        program.Set("uTint", command.Tint);
        program.Set("uEmission", look.Emission);
        program.Set("uGloss", look.Gloss);
        program.Set("uProgress", look.Progress);
        // A coverage of 0 makes the shader write no alpha, so an additive surface hides nothing
        // behind it.
        program.Set("uCoverage", look.Blend == BlendMode::Additive ? 0.0f : 1.0f);
        Submit(job, program, command, VerticalSign(job.Seen) < 0);
    }
}

void ViewPainter::Submit(const Job& job, gl::Program& program, const DrawCommand& command, bool upsideDown) {
    const Surface& look = command.Look;
    program.Set("uToWorld", command.Transform);
    program.Set("uUvTransform", look.UvTransform);
    program.Set("uCutoff", look.Cutoff);
    gl::Bind(kImageUnit, look.Image);
    gl::Switch(GL_CULL_FACE, !look.DoubleSided);
    gl::Switch(GL_DEPTH_TEST, look.DepthTest);
    gl::Switch(GL_BLEND, !look.IsSolid());
    // See-through water still hides the smoke and glass under it, which are drawn after it.
    glDepthMask(look.IsSolid() || look.Shading == ShadingMode::Water);
    // A mirroring transform and an upside-down view each reverse the winding, and together they
    // cancel out. Clockwise is the front for neither or both, counterclockwise for just one.
    glFrontFace((glm::determinant(Mat3(command.Transform)) < 0) == upsideDown ? GL_CW : GL_CCW);
    // Only the vertices differ: a resident mesh has its own, all others lie in the batch.
    // FirstIndex counts in the shared index buffer either way.
    glBindVertexArray((command.Resident ? command.Resident->Source : batched).Layout.Id());
    gl::DrawTriangles(command.FirstIndex, command.IndexCount);
    job.Statistics.Count(command.IndexCount / 3);
}

void ViewPainter::DrawSky(const Job& job) {
    const View& view = job.Seen;
    const float halfHeight = HalfHeightPerMetre(view);
    // Stretches the corners of the screen to the view's frustum: at 90 degrees and an aspect of 2,
    // the corner (1, 1) becomes the ray (2, 1, 1) before it is turned.
    const Vec3 spread(halfHeight * view.Aspect, halfHeight * VerticalSign(view), 1);
    const float turn = glm::radians(job.Air.SkyRotation);

    gl::Program& program = shaders.Use(ShaderKind::Sky, 0);
    SetAtmosphere(program, job);
    program.Set("uScreenToRay", Mat3(glm::scale(glm::mat4_cast(view.Rotation), spread)));
    program.Set("uCloudTurn", Vec2(std::cos(turn), std::sin(turn)));
    program.Set("uCloudCover", job.Air.CloudCover);
    glEnable(GL_DEPTH_TEST);
    // The strip's winding does not follow the front face that the last surface set, so culling
    // might drop it.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    // Drawing needs a vertex array even without attributes; the shader makes the corners from the
    // vertex numbers.
    glBindVertexArray(noVertices.Id());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    job.Statistics.Count(2);
}

}  // namespace engine
