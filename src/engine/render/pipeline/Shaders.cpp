/*
 * Holds the GLSL sources and builds a program for each pair of shader kind and feature mask. Use
 * looks the pair up; on a miss it puts a preamble of defines and common code before both stages,
 * compiles them and sets the texture units once. The defines cut the sources down to the features
 * asked for, so a feature's code must be complete under each mask that callers pass.
 */
#include "engine/render/pipeline/Shaders.h"

namespace engine {
namespace {

// Colours stay in the display's own scale throughout: it costs nothing, and a palette shows as it was chosen.

constexpr std::array kFeatureNames{"LIT",    "TEXTURED", "CUTOUT", "GLOSSY", "WATER",        "SHADOWED", "SOFT_SHADOWS",
                                   "FOGGED", "BLENDED",  "REVEAL", "RING",   "SMOOTH_EDGES", "EFFECTS",  "TWO_SIDED"};

// Goes before every vertex and fragment source. GLSL ES gives fragment floats and shadow samplers
// no default precision, so it must be stated here. SkyGradient is shared by sky, fog and mirrors,
// which keeps their colours in step. It weighs the horizon by the fourth power of 1 - height: all
// horizon at 0 and below, but only a sixteenth at 0.5.
constexpr const char* kCommon = R"(
precision highp float;
precision highp sampler2D;
precision highp sampler2DShadow;
uniform vec3 uEye, uSunward, uSunColor, uSkyLight, uGroundLight, uZenith, uHorizon;
uniform float uTime;

float Saturate(float x) { return clamp(x, 0.0, 1.0); }

vec3 SkyGradient(float height) {
    float low = 1.0 - Saturate(height);
    low *= low;
    return mix(uZenith, uHorizon, low * low);
}
)";

// Serves both the visible surfaces and the shadow pass, which leaves LIT undefined and so skips
// the lighting. Sunlight travels apart from the ambient shade, so that the fragment stage can take
// away the sun alone where a shadow falls. Normals arrive with any length and are normalised here,
// with a floor that keeps a zero normal from dividing by zero. The curve on direct light lifts
// slanting faces: 0.5 gives 0.675, while 1 stays 1. The shadow lookup is moved along the normal to
// keep a face from shading itself.
constexpr const char* kSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uToClip, uToWorld, uToSun;
uniform mat3 uNormalToWorld;
uniform vec4 uTint, uUvTransform;
uniform vec3 uEmission;
uniform float uNormalOffset;
out vec4 vShade;
out vec3 vSunlight, vFromEye, vNormal, vInSun;
out vec2 vUv;

void main() {
    vec4 world = uToWorld * vec4(aPosition, 1.0);
    gl_Position = uToClip * world;
    vFromEye = world.xyz - uEye;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vShade = aColor * uTint;
#ifdef LIT
    vec3 normal = uNormalToWorld * aNormal;
    normal *= inversesqrt(max(dot(normal, normal), 1e-30));
#ifdef TWO_SIDED
    if (dot(normal, vFromEye) > 0.0) normal = -normal;
#endif
    float facing = dot(normal, uSunward);
    // Shade that varies with the way a wall faces keeps corners readable where the sun does not reach.
    vec3 ambient = mix(uGroundLight, uSkyLight, 0.6 + 0.4 * normal.y) * (0.95 + 0.07 * facing + 0.05 * normal.z);
    float direct = Saturate(facing);
    vSunlight = vShade.rgb * uSunColor * direct * (1.7 - 0.7 * direct);
    vShade.rgb *= ambient;
    vNormal = normal;
    vInSun = (uToSun * vec4(world.xyz + normal * uNormalOffset, 1.0)).xyz;
#endif
    vShade.rgb += uEmission;
}
)";

// GLOSSY and WATER read the variable sun, which exists only under LIT, so they must be set
// together with it. Points outside the wide shadow square count as sunlit. UnderWater halves what
// is seen for each 1 / uWater.y of ray under the surface: an eye 5 above the water and a point 5
// below it put half the ray under water. With BLENDED the colour leaves already multiplied by
// alpha; a coverage of 0 then writes no alpha, which makes the surface additive, and its fog fades
// to black so that it adds nothing.
constexpr const char* kSurfaceFragment = R"(
uniform sampler2D uImage, uNoise;
uniform sampler2DShadow uShadowMap;
uniform vec4 uNearToMap, uWideToMap;
uniform vec3 uNearSquare, uWideSquare;
uniform vec2 uFog, uShadowTexel, uWater;
uniform vec3 uWaterColor;
uniform float uGloss, uCutoff, uProgress, uCoverage;
in vec4 vShade;
in vec3 vSunlight, vFromEye, vNormal, vInSun;
in vec2 vUv;
out vec4 oColor;

#ifdef SHADOWED
bool Inside(vec3 square) {
    vec2 offset = abs(vInSun.xy - square.xy);
    return max(offset.x, offset.y) < square.z;
}

float Sunshine() {
    vec4 toMap = Inside(uNearSquare) ? uNearToMap : uWideToMap;
    vec3 at = vec3(vInSun.xy * toMap.xy + toMap.zw, vInSun.z);
#ifdef SOFT_SHADOWS
    vec3 a = vec3(uShadowTexel * vec2(0.75, 0.35), 0.0);
    vec3 b = vec3(uShadowTexel * vec2(-0.35, 0.75), 0.0);
    float sun = 0.25 * (texture(uShadowMap, at + a) + texture(uShadowMap, at - a) +
                        texture(uShadowMap, at + b) + texture(uShadowMap, at - b));
#else
    float sun = texture(uShadowMap, at);
#endif
    return Inside(uWideSquare) ? sun : 1.0;
}
#else
float Sunshine() { return 1.0; }
#endif

vec3 Mirror(vec3 color, vec3 ray, vec3 normal, float least, float most, float glint) {
    vec3 bounced = reflect(ray, normal);
    float grazing = 1.0 - abs(dot(ray, normal));
    vec3 sky = SkyGradient(abs(bounced.y)) * (0.8 + 0.2 * clamp(bounced.y * 6.0, -1.0, 1.0));
    float highlight = Saturate(dot(bounced, uSunward) * 25.0 - 24.0);
    highlight *= highlight;
    return mix(color, sky, mix(least, most, grazing * grazing * grazing)) +
           vec3(1.0, 0.93, 0.75) * (highlight * highlight * glint);
}

// How much of a point the water over it hides: by the length of the eye's ray that runs under the surface.
float UnderWater() {
    float depth = uWater.x - (uEye.y + vFromEye.y);
    if (depth <= 0.0 || uWater.y <= 0.0) return 0.0;
    float drop = -vFromEye.y;
    float share = drop > depth ? depth / drop : 1.0;
    return 1.0 - exp2(-length(vFromEye) * share * uWater.y);
}

void main() {
    vec4 color = vShade;
    float nearness = inversesqrt(dot(vFromEye, vFromEye));
    vec3 ray = vFromEye * nearness;
#ifdef LIT
    float sun = Sunshine();
    color.rgb += vSunlight * sun;
#endif
#ifdef TEXTURED
    color *= texture(uImage, vUv);
#endif
#ifdef CUTOUT
    if (color.a < uCutoff) discard;
#endif
#ifdef REVEAL
    if (vUv.x > uProgress) discard;
#endif
#ifdef RING
    color.a *= Saturate(2.0 - abs(length(vUv * 2.0 - 1.0) - uProgress * 0.88) * 16.0) * (1.0 - uProgress * uProgress);
#endif
#ifdef GLOSSY
    color.rgb = Mirror(color.rgb, ray, normalize(vNormal), 0.26 * uGloss, 0.75 * uGloss, 0.6 * uGloss * sun);
#endif
#ifdef WATER
    vec2 place = vFromEye.xz + uEye.xz;
    vec2 slope = texture(uNoise, place * 0.011 + uTime * vec2(0.006, 0.004)).zw +
                 texture(uNoise, place.yx * 0.043 - uTime * vec2(0.013, 0.019)).zw - 1.0;
    slope *= Saturate(nearness * 90.0);  // far ripples would only flicker
    color.rgb *= 1.0 + 0.3 * slope.x;
    color.rgb = Mirror(color.rgb, ray, normalize(vec3(slope.x, 1.7, slope.y)), 0.06, 0.7, 1.1 * sun);
    // Seen from above it shows what is under it; towards the horizon it mirrors the sky and hides it.
    float grazing = 1.0 - abs(ray.y);
    color.a = mix(color.a, 1.0, grazing * grazing * grazing);
#elif defined(LIT)
    color.rgb = mix(color.rgb, uWaterColor, UnderWater());
#endif
#ifdef FOGGED
    // Things fade into the very sky that is behind them, so nothing is seen to end at the far plane.
    float fog = Saturate(dot(vFromEye, ray) * uFog.x + uFog.y);
    fog *= 0.45 + 0.55 * fog;
    color.rgb = mix(color.rgb, SkyGradient(ray.y) * uCoverage, fog);
#endif
#ifdef BLENDED
    oColor = vec4(color.rgb, uCoverage) * color.a;
#else
    oColor = vec4(color.rgb, 1.0);
#endif
}
)";

// Writes no colour, as the shadow framebuffer has only depth. Only a cutout with an image can
// discard; without one the whole triangle casts a shadow.
constexpr const char* kShadowFragment = R"(
uniform sampler2D uImage;
uniform float uCutoff;
in vec2 vUv;

void main() {
#if defined(CUTOUT) && defined(TEXTURED)
    if (texture(uImage, vUv).a < uCutoff) discard;
#endif
}
)";

// Needs no vertex buffer: the vertex numbers 0 to 3 become the four corners of a strip that fills
// the viewport. Depth is put at the far plane, so with a less-or-equal test the sky shows only
// where nothing nearer was drawn. The ray is left unnormalised so that it interpolates correctly
// between the corners.
constexpr const char* kScreenVertex = R"(
uniform mat3 uScreenToRay;
out vec3 vRay;
out vec2 vUv;

void main() {
    vUv = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    gl_Position = vec4(vUv * 2.0 - 1.0, 1.0, 1.0);
    vRay = uScreenToRay * gl_Position.xyz;
}
)";

// The sun's disc is full within about 2 degrees of its centre and gone by 2.8, with a wider glow
// round it. Clouds lie on a flat ceiling: dividing by the ray's height spreads them overhead and
// crowds them far off, and the added 0.22 keeps the division finite at the horizon. They fade in
// above a height of about 0.04, and a cover of 0 leaves none.
constexpr const char* kSkyFragment = R"(
uniform sampler2D uNoise;
uniform vec2 uCloudTurn;
uniform float uCloudCover;
in vec3 vRay;
out vec4 oColor;

void main() {
    vec3 ray = normalize(vRay);
    float towardSun = dot(ray, uSunward);
    float glow = Saturate(towardSun * 4.0 - 3.0);
    glow *= glow;
    glow *= glow;
    vec3 color = mix(SkyGradient(ray.y), vec3(1.0, 0.97, 0.86),
                     Saturate(0.45 * glow * glow + Saturate((towardSun - 0.9988) * 1800.0)));

    vec2 onCeiling = mat2(uCloudTurn, -uCloudTurn.y, uCloudTurn.x) * ray.xz / (abs(ray.y) + 0.22);
    vec2 cloud = texture(uNoise, onCeiling * 0.2 + uTime * vec2(0.0016, 0.0007)).xy;
    float density = Saturate((cloud.x - 1.0 + uCloudCover) * 9.0) * Saturate(ray.y * 6.0 - 0.25);
    vec3 lit = mix(uHorizon * vec3(0.96, 0.94, 0.96), vec3(1.0, 0.99, 0.97), cloud.y);
    oColor = vec4(mix(color, lit, density * 0.95), 1.0);
}
)";

// With SMOOTH_EDGES, differences of green across the two diagonals give the direction along the
// edge. Between dark on the left and bright on the right, rising is 1 and falling -1, so the
// direction is (0, -2) and the samples lie 1.5 texels up and down. Edges at 45 degrees get only a
// quarter texel each way. In a flat area the direction is zero, and both samples hit the pixel
// itself.
constexpr const char* kResolveFragment = R"(
uniform sampler2D uImage;
uniform vec2 uTexel;
in vec2 vUv;
out vec4 oColor;

#ifdef SMOOTH_EDGES
float Brightness(vec2 offset) { return texture(uImage, vUv + offset * uTexel).g; }

// Blurs along an edge, never across it.
void main() {
    float rising = Brightness(vec2(0.5, 0.5)) - Brightness(vec2(-0.5, -0.5));
    float falling = Brightness(vec2(-0.5, 0.5)) - Brightness(vec2(0.5, -0.5));
    vec2 along = vec2(rising + falling, falling - rising);
    vec2 size = abs(along);
    along *= 0.3 / max(min(size.x, size.y) + 0.2 * max(size.x, size.y), 0.03) * uTexel;
    oColor = 0.5 * (texture(uImage, vUv + along) + texture(uImage, vUv - along));
}
#else
void main() { oColor = texture(uImage, vUv); }
#endif
)";

// Positions are in the units of uScreenSize with the origin at the bottom left: on a screen of 800
// by 600, (400, 300) lands in the middle.
constexpr const char* kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec4 vColor;
out vec2 vUv;

void main() {
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
    vColor = aColor;
    vUv = aUv;
}
)";

// uShine holds the band's place, half width and strength; the floor on the width avoids a division
// by zero. Grey comes first, so the band stays bright on a greyed picture. The colour leaves
// multiplied by alpha, as in the blended surfaces.
constexpr const char* kOverlayFragment = R"(
uniform sampler2D uImage;
uniform vec3 uShine;
uniform float uGrey, uCoverage;
in vec4 vColor;
in vec2 vUv;
out vec4 oColor;

void main() {
    vec4 color = vColor;
#ifdef TEXTURED
    color *= texture(uImage, vUv);
#endif
#ifdef EFFECTS
    color.rgb = mix(color.rgb, vec3(dot(color.rgb, vec3(0.3, 0.59, 0.11))), uGrey);
    // A band leaning a little from upright, so that it reads as a sweep across a wide button too.
    color.rgb += uShine.z * Saturate(1.0 - abs(dot(vUv, vec2(0.8, 0.2)) - uShine.x) / max(uShine.y, 1e-4));
#endif
    oColor = vec4(color.rgb, uCoverage) * color.a;
}
)";

std::pair<const char*, const char*> SourcesOf(ShaderKind kind) {
    switch (kind) {
        case ShaderKind::Surface: return {kSurfaceVertex, kSurfaceFragment};
        case ShaderKind::Shadow: return {kSurfaceVertex, kShadowFragment};
        case ShaderKind::Sky: return {kScreenVertex, kSkyFragment};
        case ShaderKind::Resolve: return {kScreenVertex, kResolveFragment};
        case ShaderKind::Overlay: break;
    }
    return {kOverlayVertex, kOverlayFragment};
}

std::string Preamble(unsigned features) {
    // The version must be the first line of a GLSL source, so all else is added after it.
    std::string text = "#version 300 es\n";
    // Bit n stands for name n, so the names must keep the order of ShaderFeature: a mask of 5
    // defines LIT and CUTOUT.
    for (size_t bit = 0; bit < kFeatureNames.size(); ++bit) {
        if ((features >> bit) & 1U) text += fmt::format("#define {}\n", kFeatureNames[bit]);
    }
    return text + kCommon;
}

}  // namespace

// The reference stays valid while the map lives, as a std::map never moves its elements. Callers
// can therefore compare addresses to see whether the program changed.
gl::Program& Shaders::Use(ShaderKind kind, unsigned features) {
    if (const auto found = programs.find({kind, features}); found != programs.end()) {
        found->second.Use();
        return found->second;
    }
    const auto [vertex, fragment] = SourcesOf(kind);
    const std::string preamble = Preamble(features);
    gl::Program& program = programs.try_emplace({kind, features}, preamble + vertex, preamble + fragment).first->second;
    program.Use();
    // Samplers keep their unit for the life of the program, so once is enough. Left at the default
    // they would all share unit 0, which GL forbids for a plain and a shadow sampler in one draw.
    program.Set("uImage", kImageUnit);
    program.Set("uShadowMap", kShadowUnit);
    program.Set("uNoise", kNoiseUnit);
    return program;
}

}  // namespace engine
