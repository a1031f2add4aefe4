#include "engine/assets/BuiltinTextures.h"

#include <algorithm>
#include <array>
#include <functional>

#include "engine/assets/Texture.h"

namespace engine {
namespace {

constexpr int kSide = 64;
constexpr int kPuffSide = 128;

/// A square picture from a function of the point in [-1, 1] on both axes, +y up, to a colour.
std::shared_ptr<Texture> Draw(int side, const std::function<Color(Vec2)>& shade) {
    auto picture = std::make_shared<Texture>(side, side);
    picture->Repeat = false;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const Vec2 point = Vec2(x, side - 1 - y) * (2.0f / static_cast<float>(side - 1)) - 1.0f;
            picture->SetPixel(x, y, shade(point));
        }
    }
    return picture;
}

/// A white dot that fades over the outer share `softness` of its radius.
std::shared_ptr<Texture> Dot(float softness) {
    return Draw(kSide, [=](Vec2 point) { return kWhite.WithAlpha(SmoothStep(0, 1, (1 - Length(point)) / softness)); });
}

std::shared_ptr<Texture> Puff() {
    struct Lump {
        Vec2 Center;
        float Radius;
    };
    static constexpr std::array kLumps{Lump{{0, -0.2f}, 0.55f},      Lump{{-0.45f, -0.3f}, 0.42f},
                                       Lump{{0.45f, -0.25f}, 0.45f}, Lump{{-0.22f, 0.28f}, 0.45f},
                                       Lump{{0.28f, 0.3f}, 0.4f},    Lump{{0.02f, 0.52f}, 0.32f}};
    constexpr float kEdge = 0.07f;  // of the picture's half width, over which the edge fades
    return Draw(kPuffSide, [](Vec2 point) {
        float inside = kInfinity;
        for (const Lump& lump : kLumps) inside = std::min(inside, Distance(point, lump.Center) - lump.Radius);
        // Lit from above: the underside is a shade darker, so overlapping puffs read as a heap.
        const float light = 0.78f + 0.22f * SmoothStep(0, 1, 0.5f + 0.6f * point.y + 0.15f * point.x);
        return Color{light, light, light, SmoothStep(0, 1, -inside / kEdge)};
    });
}

std::shared_ptr<Texture> Star() {
    return Draw(kSide, [](Vec2 point) {
        const float radius = Length(point);
        const float core = SmoothStep(0, 1, (0.45f - radius) / 0.4f);
        const float fade = Clamp01(1 - radius);
        const float rays = std::max(Clamp01(1 - std::abs(point.x) * 14), Clamp01(1 - std::abs(point.y) * 14));
        return kWhite.WithAlpha(Clamp01(core + rays * fade * fade));
    });
}

std::shared_ptr<Texture> Ring() {
    return Draw(kSide, [](Vec2 point) {
        const float off = std::abs(Length(point) - 0.82f);
        return kWhite.WithAlpha(SmoothStep(0, 1, (0.14f - off) / 0.1f));
    });
}

}  // namespace

std::shared_ptr<Texture> MakeBuiltinTexture(std::string_view name) {
    if (name == "builtin:SoftDot") return Dot(0.9f);
    if (name == "builtin:Disc") return Dot(0.08f);
    if (name == "builtin:Puff") return Puff();
    if (name == "builtin:Star") return Star();
    if (name == "builtin:Ring") return Ring();
    return nullptr;
}

}  // namespace engine
