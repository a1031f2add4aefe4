#pragma once

#include <map>

#include "engine/render/pipeline/Gl.h"

namespace engine {

enum class ShaderKind { Surface, Shadow, Sky, Resolve, Overlay };

/// Options compiled into a shader, so that no pixel pays for what its surface does not use.
enum ShaderFeature : unsigned {
    kLit = 1U << 0U,
    kTextured = 1U << 1U,
    kCutout = 1U << 2U,
    kGlossy = 1U << 3U,
    kWater = 1U << 4U,
    kShadowed = 1U << 5U,
    kSoftShadows = 1U << 6U,
    kFogged = 1U << 7U,
    kBlended = 1U << 8U,
    kReveal = 1U << 9U,
    kRing = 1U << 10U,
    kSmoothEdges = 1U << 11U,
    kEffects = 1U << 12U,
    kTwoSided = 1U << 13U,
};

enum TextureUnit { kImageUnit, kShadowUnit, kNoiseUnit };

/// Compiles each variant when it is first needed.
class Shaders {
public:
    gl::Program& Use(ShaderKind kind, unsigned features);

private:
    std::map<std::pair<ShaderKind, unsigned>, gl::Program> programs;
};

}  // namespace engine
