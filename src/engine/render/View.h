#pragma once

#include <memory>
#include <span>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"

namespace engine {

class Material;
class MaterialProperties;
class Mesh;
class Texture;
template <class T>
class Fields;

/// The light, sky and haze of a scene.
struct Atmosphere {
    Vec3 SunAngles{48, 35, 0};                  ///< Euler degrees of the way the light travels
    Color SunColor{0.47f, 0.385f, 0.22f, 1};    ///< what direct light adds to the light of the shade
    Color SkyLight{0.63f, 0.69f, 0.83f, 1};     ///< on shaded faces that look up
    Color GroundLight{0.60f, 0.57f, 0.56f, 1};  ///< on shaded faces that look down
    bool Shadows = true;

    Color SkyColor{0.22f, 0.52f, 0.92f, 1};  ///< overhead
    float CloudCover = 0.45f;                ///< 0 to 1
    float SkyRotation = 0;                   ///< degrees the clouds are turned by

    bool Fog = true;
    Color FogColor{0.78f, 0.87f, 0.95f, 1};  ///< also the horizon's colour
    float FogStart = 40;                     ///< metres; a camera that sees less far than FogEnd draws both nearer
    float FogEnd = 450;

    /// Open water: what lies under its surface fades into the water's colour with the way the eye looks through it,
    /// so a thing just under is still seen and the sea bed far down is not.
    bool Water = false;
    float WaterLevel = 0;                      ///< height of the surface, metres
    Color WaterColor{0.06f, 0.27f, 0.34f, 1};  ///< of deep water
    float WaterClearness = 2;                  ///< metres of water through which half of a thing still shows

    static void Describe(Fields<Atmosphere>& fields);
};

/// What one quality level spends its time on.
struct RenderQuality {
    static constexpr int kLowest = 6;
    static constexpr int kHighest = 9;

    int ShadowMapSize = 1024;   ///< texels across the map round the viewer; 0 for no shadows
    float ShadowDistance = 50;  ///< metres across that map; beyond it only large meshes cast shadows
    bool SoftShadows = false;
    bool AntiAliasing = false;
    float SmallestDetail = 1;  ///< pixels; smaller things are left out

    /// A software rasteriser gets less for each level than a graphics card.
    static RenderQuality ForLevel(int level, bool software);
};

/// How much a surface's shading may cost, set apart from the quality level: effects above the maximum are left out,
/// so a slow device can keep its shadows yet lose its reflections.
struct ShaderDetail {
    static constexpr int kPlain = 600;      ///< lit, textured, shadowed and fogged only
    static constexpr int kMirrors = 700;    ///< glossy surfaces mirror the sky
    static constexpr int kSoftEdges = 800;  ///< shadows have soft edges where the quality level allows them
    static constexpr int kFullest = 900;
};

enum class ClearMode { Sky, Color, Depth, Nothing };

/// One camera's picture.
struct View {
    Vec3 Position{};
    Quat Rotation{1, 0, 0, 0};
    float FieldOfView = 60;  ///< vertical, degrees
    bool Orthographic = false;
    float OrthographicSize = 5;  ///< half the height, metres
    float Aspect = 16.0f / 9;
    float Near = 0.3f;
    float Far = 450;
    float Horizon = 0;  ///< where the world ends, if another view draws what lies beyond Far

    bool Shadows = true;
    ClearMode Clear = ClearMode::Sky;
    Color Background{0, 0, 0, 1};
    std::shared_ptr<Texture> Target;  ///< none: the screen
    Vec4 Viewport{0, 0, 1, 1};        ///< left, bottom, width and height as shares of the target

    Mat4 WorldToView() const;
    Mat4 Projection() const;
};

// Viewport points have x and y from 0 to 1 across the view, from its bottom left corner, and z in metres in front of
// the eye along its axis. Nothing is clamped: a point behind the eye has a negative z, and a perspective view mirrors
// its x and y through the centre.
Vec3 WorldToViewport(const View& view, const Vec3& world);
Vec3 ViewportToWorld(const View& view, const Vec3& viewport);
/// From the near plane, through the viewport point; a unit direction.
Ray ViewportToRay(const View& view, Vec2 viewport);

/// A mesh to draw. What it points to must outlive the drawing of the view.
struct DrawItem {
    std::shared_ptr<const Mesh> Shape;
    /// One for each sub-mesh; the last serves for the rest, and none draws plain white.
    std::span<const std::shared_ptr<Material>> Materials;
    const MaterialProperties* Properties = nullptr;
    Mat4 Transform{1};
    std::span<const Mat4> Skin;  ///< for each bone, from the mesh's space to the world; replaces Transform
    Bounds WorldBounds;
    bool CastShadows = true;
    bool ShadowOnly = false;
    int Order = 0;  ///< among blended things, higher is drawn later
};

}  // namespace engine
