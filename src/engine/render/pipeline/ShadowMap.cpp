/*
 * Decides each frame which parts of the shadow texture must be drawn, and gives the matrices to
 * draw and to read them. Update places the wide square only when its signature or the viewer's
 * place calls for it, then the near square every time; both use the toSun matrix set with the wide
 * one. BeginFrame must come before a frame's views, as it hands the farthest reach on to the next
 * frame.
 */
#include "engine/render/pipeline/ShadowMap.h"

#include <utility>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

constexpr int kMostWideTexels = 2048;
constexpr float kLongestReach = 280;
// The depth range runs 500 to either side of the place the wide square was made for; casters
// beyond it fall outside the clip volume.
constexpr float kDepthRange = 1000;
constexpr float kSunDistance = 10000;
/// The share of its reach that the viewer may move before the wide square follows.
constexpr float kWideSlack = 0.2f;
/// The share of its width by which the near square lies ahead of the viewer.
constexpr float kNearLead = 0.36f;
constexpr float kSmallestCasterTexels = 3;

// Hashes the raw bytes, so T must have no padding, whose content could differ between equal
// values.
template <typename T>
void Mix(size_t& hash, const T& value) {
    hash = hash * 31 + std::hash<std::string_view>()({reinterpret_cast<const char*>(&value), sizeof(T)});
}

// Changes when the sun turns, the reach changes, or a landmark that casts shadows is moved,
// edited, added or taken away. Other items do not count, so they cannot cause a new drawing of the
// wide square.
size_t Signature(Quat sun, float reach, std::span<const DrawItem> items) {
    size_t hash = 0;
    Mix(hash, sun);
    Mix(hash, reach);
    for (const DrawItem& item : items) {
        if (!item.CastShadows || !IsLandmark(item)) continue;
        Mix(hash, reinterpret_cast<uintptr_t>(item.Shape.get()) + item.Shape->Revision());
        Mix(hash, item.Transform);
    }
    return hash;
}

void Place(ShadowMap::Square& square, Vec2 center, float width) {
    const float texel = width / static_cast<float>(square.Texels);
    // Moves in whole texels only: with a width of 64 on 1024 texels a texel is 0.0625, and a
    // centre at 10.1 becomes 10.0625.
    square.Center = glm::floor(center / texel) * texel;
    square.Width = width;
}

}  // namespace

// The squares lie side by side: 1024 near texels give 2048 wide ones and a texture of 3072 by
// 2048. The wide square is never smaller than the near one, even above the limit. The members are
// initialised in the order of their declaration, on which textureSize relies.
ShadowMap::ShadowMap(int nearTexels)
    : near{{0, 0}, nearTexels},
      wide{{nearTexels, 0}, std::max(nearTexels, std::min(2 * nearTexels, kMostWideTexels))},
      textureSize(near.Texels + wide.Texels, wide.Texels) {
    gl::Bind(0, depth.Id());
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT16, near.Texels + wide.Texels, wide.Texels);
    gl::SetSampling(true, false, false);
    // Lets a shadow sampler return the result of the comparison instead of the depth.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl::Bind(0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.Id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth.Id(), 0);
}

void ShadowMap::BeginFrame() {
    lastFrameReach = std::exchange(frameReach, 0.0f);
}

std::vector<ShadowMap::Job> ShadowMap::Update(const View& view, Quat sun, const RenderQuality& quality,
                                              std::span<const DrawItem> items) {
    std::vector<Job> jobs;
    // The views of a frame, as a near and a far camera, share the wide square: the farthest view keeps it, and one
    // that sees less far takes it as it is while the farther one did so in the frame before. Each drawing it anew
    // at its own reach, from its own shorter list, would draw it twice in every frame.
    const float own = std::min(view.Far, kLongestReach);
    frameReach = std::max(frameReach, own);
    const bool kept = wideSignature && own < wideReach && lastFrameReach >= wideReach && sun == sunRotation &&
                      glm::distance(view.Position, wideViewer) <= wideReach * kWideSlack;
    const float reach = std::max(own, lastFrameReach);
    const size_t signature = kept ? *wideSignature : Signature(sun, reach, items);
    // An empty wideSignature differs from any value, so the first call always draws the wide
    // square.
    if (signature != wideSignature || glm::distance(view.Position, wideViewer) > reach * kWideSlack) {
        wideSignature = signature;
        wideReach = reach;
        wideViewer = view.Position;
        sunRotation = sun;
        // Puts the viewer at depth 0.5: with middle at 200, sun depths from -300 to 700 become 0
        // to 1.
        const float middle = (glm::conjugate(sun) * view.Position).z;
        toSun = glm::translate(Mat4(1), {0, 0, 0.5f - middle / kDepthRange}) *
                glm::scale(Mat4(1), {1, 1, 1 / kDepthRange}) * glm::mat4_cast(glm::conjugate(sun));
        // The extra width covers what the viewer may move before the next drawing: a reach of 280
        // gives a width of 672 and leaves room for 56 on each side.
        Place(wide, Vec2(toSun * Vec4(view.Position, 1)), 2 * reach * (1 + kWideSlack));
        jobs.push_back(JobFor(wide, PassContent::LandmarkShadows));
    }
    const Vec3 ahead = view.Position + view.Rotation * Vec3(0, 0, quality.ShadowDistance * kNearLead);
    // Must follow the wide square's update, which may have replaced toSun.
    Place(near, Vec2(toSun * Vec4(ahead, 1)), quality.ShadowDistance);
    jobs.push_back(JobFor(near, PassContent::ShadowCasters));
    return jobs;
}

ShadowMap::Job ShadowMap::JobFor(const Square& square, PassContent content) const {
    const Vec2 low = square.Center - square.Width / 2;
    const Vec2 high = square.Center + square.Width / 2;
    // The least size is given per metre of distance, so the eye is put far up towards the sun,
    // where all casters are about equally far. A width of 64 on 1024 texels drops things below
    // about 0.19.
    const float smallest = kSmallestCasterTexels * square.Width / static_cast<float>(square.Texels);
    return {square,
            {content, glm::orthoLH_NO(low.x, high.x, low.y, high.y, 0.0f, 1.0f) * toSun,
             wideViewer - sunRotation * Vec3(0, 0, kSunDistance), smallest / kSunDistance}};
}

void ShadowMap::BeginDrawing(const Square& square) const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.Id());
    glViewport(square.Corner.x, square.Corner.y, square.Texels, square.Texels);
    glScissor(square.Corner.x, square.Corner.y, square.Texels, square.Texels);
    // A clear ignores the viewport but obeys the scissor; without it the other square would be
    // wiped, and the wide one may not be drawn again this frame.
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

// Maps the square's centre to the middle of its texels: for 1024 texels at the corner of a texture
// of 3072 by 2048, that is (1/6, 1/4).
Vec4 ShadowMap::ToTexture(const Square& square) const {
    const auto texels = static_cast<float>(square.Texels);
    const Vec2 scale = texels / square.Width / textureSize;
    return {scale, (Vec2(square.Corner) + texels / 2) / textureSize - square.Center * scale};
}

void ShadowMap::SetUniforms(gl::Program& program) const {
    // Slightly under half, so that the filter at a square's rim does not read texels of its
    // neighbour.
    constexpr float kUsableHalf = 0.49f;
    program.Set("uToSun", toSun);
    program.Set("uNearSquare", Vec3(near.Center, near.Width * kUsableHalf));
    program.Set("uWideSquare", Vec3(wide.Center, wide.Width * kUsableHalf));
    program.Set("uNearToMap", ToTexture(near));
    program.Set("uWideToMap", ToTexture(wide));
    program.Set("uShadowTexel", 1.0f / textureSize);
    program.Set("uNormalOffset", 0.6f * near.Width / static_cast<float>(near.Texels));
}

}  // namespace engine
