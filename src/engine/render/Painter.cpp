/*
 * Draws a frame in stages that share one State. BeginFrame sizes the targets and clears the one
 * that cameras draw into, Draw hands each view to the ViewPainter, and EndFrame brings the picture
 * into Screen and lays the overlay over it. Present and Capture read Screen, so a frame must have
 * been begun before either is called.
 */
#include "engine/render/Painter.h"

#include "engine/assets/Texture.h"
#include "engine/render/Overlay.h"
#include "engine/render/pipeline/ViewPainter.h"

namespace engine {
namespace {

constexpr int kAntiAliasingSamples = 4;

bool DriverIsSoftware() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!name) throw std::runtime_error("Drawing needs a current OpenGL ES 3 context");
    const std::string_view driver(name);
    return driver.starts_with("llvmpipe") || driver.starts_with("softpipe");
}

// Keeps a target from frame to frame and makes it anew only when the size differs. The sample
// count is not compared, so each target must be asked for with the same count every time.
void Provide(std::optional<gl::Target>& target, bool needed, glm::ivec2 size, int samples = 1) {
    if (!needed) {
        target.reset();
    } else if (!target || target->Size() != size) {
        target.emplace(size, samples);
    }
}

void SetScissor(const std::optional<Vec4>& scissor) {
    gl::Switch(GL_SCISSOR_TEST, scissor.has_value());
    if (!scissor) return;
    // Clamping comes first, as a float beyond the range of int has no defined conversion. Edges
    // are rounded rather than sizes, so neighbours meet without a gap: 10.4 to 20.6 becomes x 10
    // and width 11.
    const glm::ivec4 edges(glm::round(glm::clamp(*scissor, 0.0f, 1e5f)));
    // GL refuses a negative size and would keep the old rectangle; a size of zero draws nothing.
    glScissor(edges.x, edges.y, std::max(edges.z - edges.x, 0), std::max(edges.w - edges.y, 0));
}

}  // namespace

struct Painter::State {
    // Declared first, so that a missing context throws before any member below is constructed.
    bool Software = DriverIsSoftware();
    FrameSettings Frame;
    DrawStatistics Statistics;
    std::optional<PassClock> Clock;
    GpuCache Cache;
    Shaders Programs;
    // Takes the two members above, so it must be declared after them.
    ViewPainter Views{Cache, Programs};

    // Cameras draw into the first of these that exists, and each is passed on to the next.
    std::optional<gl::Target> Multisampled;
    std::optional<gl::Target> Scene;
    std::optional<gl::Target> Screen;

    gl::VertexArray NoVertices;
    gl::VertexArray OverlayLayout;
    gl::Buffer OverlayVertices;
    gl::Buffer OverlayIndices;

    /// Several samples a pixel are nearly free on a graphics card, and far too slow without one.
    bool FiltersEdges() const { return Frame.Quality.AntiAliasing && Software; }
    const gl::Target& CameraTarget() const { return Multisampled ? *Multisampled : Scene ? *Scene : Screen.value(); }
    void ResolveScene();
    void DrawOverlay(const Overlay& overlay);
};

void Painter::State::ResolveScene() {
    // Scene is missing only when the scaled size equals the screen's, so this copy never has to
    // change the size.
    if (Multisampled) Multisampled->CopyTo((Scene ? Scene : Screen)->Id());
    if (!Scene) return;
    Screen->Bind();
    gl::Program& program = Programs.Use(ShaderKind::Resolve, FiltersEdges() ? kSmoothEdges : 0U);
    program.Set("uTexel", 1.0f / Vec2(Scene->Size()));
    gl::Bind(kImageUnit, Scene->ColorImage());
    // BeginFrame clears only the cameras' target, so Screen may still hold the last frame here;
    // the picture must replace it, not blend with it.
    glDisable(GL_BLEND);
    glBindVertexArray(NoVertices.Id());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    Statistics.Count(2);
}

void Painter::State::DrawOverlay(const Overlay& overlay) {
    // The vertex array records the index buffer and the attribute layout, so it is bound before
    // they are set.
    glBindVertexArray(OverlayLayout.Id());
    gl::Upload(GL_ARRAY_BUFFER, OverlayVertices, overlay.Vertices(), GL_STREAM_DRAW);
    gl::Upload(GL_ELEMENT_ARRAY_BUFFER, OverlayIndices, overlay.Indices(), GL_STREAM_DRAW);
    gl::Attribute(0, 2, GL_FLOAT, sizeof(OverlayVertex), offsetof(OverlayVertex, Position));
    gl::Attribute(1, 2, GL_FLOAT, sizeof(OverlayVertex), offsetof(OverlayVertex, Uv));
    gl::Attribute(2, 4, GL_FLOAT, sizeof(OverlayVertex), offsetof(OverlayVertex, Tint));
    glEnable(GL_BLEND);
    for (const Overlay::Batch& batch : overlay.Batches()) {
        const OverlayStyle& style = batch.Style;
        gl::Bind(kImageUnit, style.Image ? Cache.Image(style.Image) : 0);
        Screen->Bind();  // after the image: a new render texture binds itself
        const bool effects = style.Grey > 0 || style.Shine.z > 0;
        gl::Program& program =
            Programs.Use(ShaderKind::Overlay, (style.Image ? kTextured : 0U) | (effects ? kEffects : 0U));
        // Positions stay in overlay pixels: a screen 2560 wide at scale 2 gives 1280 here, so x =
        // 1280 is its right edge. The scissor is in real pixels and is multiplied by the scale
        // instead.
        program.Set("uScreenSize", Vec2(Screen->Size()) / Frame.OverlayScale);
        program.Set("uGrey", style.Grey);
        program.Set("uShine", style.Shine);
        program.Set("uCoverage", style.Additive ? 0.0f : 1.0f);
        SetScissor(style.Scissor ? std::optional<Vec4>(*style.Scissor * Frame.OverlayScale) : std::nullopt);
        gl::DrawTriangles(batch.FirstIndex, batch.IndexCount);
        // A scissor also cuts clears and framebuffer copies, so it must not outlast its batch.
        SetScissor(std::nullopt);
        Statistics.Count(batch.IndexCount / 3);
    }
}

Painter::Painter() : state(std::make_unique<State>()) {
    // Every shader multiplies its colour by its alpha, and adds light by writing no alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DITHER);
}

Painter::~Painter() = default;

void Painter::BeginFrame(const FrameSettings& settings) {
    state->Frame = settings;
    state->Statistics = {};
    state->Cache.DropUnused();
    state->Views.BeginFrame();

    const glm::ivec2 size = glm::max(glm::ivec2(settings.Width, settings.Height), 1);
    // Adding a half rounds to the nearest pixel: 1366 at a scale of 0.75 is 1024.5 and becomes
    // 1025. The lower limit of 1 keeps a tiny scale from giving an empty target.
    const glm::ivec2 scaled = glm::max(glm::ivec2(Vec2(size) * settings.RenderScale + 0.5f), 1);
    Provide(state->Screen, true, size);
    // At full scale without anti-aliasing, cameras draw straight into Screen. Scene comes in when
    // the size differs or when a software driver smooths edges in the resolve step, which needs a
    // picture to read from.
    Provide(state->Scene, scaled != size || state->FiltersEdges(), scaled);
    Provide(state->Multisampled, settings.Quality.AntiAliasing && !state->Software, scaled, kAntiAliasingSamples);
    state->CameraTarget().Bind();
    glClearColor(0, 0, 0, 1);
    // glClear leaves depth alone while depth writes are off, as earlier drawing may have left
    // them.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (state->Clock) state->Clock->Begin();
}

void Painter::Draw(const View& view, const Atmosphere& atmosphere, std::span<const DrawItem> items) {
    const gl::Target& target = view.Target ? state->Cache.TargetOf(view.Target) : state->CameraTarget();
    state->Views.Draw(
        {view, atmosphere, state->Frame, target, state->Statistics, state->Clock ? &*state->Clock : nullptr}, items);
}

void Painter::EndFrame(const Overlay& overlay) {
    // Both stay off for the overlay too, whose triangles have no depth and may wind either way.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    state->ResolveScene();
    state->DrawOverlay(overlay);
    if (state->Clock) state->Clock->End(DrawPass::Overlay, state->Statistics);
}

void Painter::TimePasses(bool on) {
    // Asking for the present state changes nothing, so a running clock is not started afresh.
    if (on != state->Clock.has_value()) on ? void(state->Clock.emplace()) : state->Clock.reset();
}

void Painter::Present() const {
    state->Screen.value().CopyTo(0);
}

void Painter::Finish() const {
    glFinish();
}

std::shared_ptr<Texture> Painter::Capture() const {
    const gl::Target& screen = state->Screen.value();
    auto picture = std::make_shared<Texture>(screen.Size().x, screen.Size().y);
    const std::span<uint8_t> pixels = picture->Pixels();
    screen.Bind();
    glReadPixels(0, 0, picture->Width(), picture->Height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

    const ptrdiff_t row = ptrdiff_t{4} * picture->Width();
    // GL gives the bottom row first, while a texture starts at the top, so rows are swapped from
    // the outside in. With 5 rows the loop ends at the middle one, which stays in place.
    for (auto top = pixels.begin(), bottom = pixels.end() - row; top < bottom; top += row, bottom -= row) {
        std::swap_ranges(top, top + row, bottom);
    }
    // The alpha left by blending does not describe the finished picture, so it is made opaque.
    for (size_t alpha = 3; alpha < pixels.size(); alpha += 4) pixels[alpha] = 255;
    return picture;
}

bool Painter::IsSoftware() const {
    return state->Software;
}

const DrawStatistics& Painter::Statistics() const {
    return state->Statistics;
}

}  // namespace engine
