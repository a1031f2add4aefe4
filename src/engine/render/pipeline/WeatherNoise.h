#pragma once

#include <memory>

namespace engine {

class Texture;

/// A tiling picture for the sky and the water: cloud thickness in red, the light on the cloud in green, and the
/// slope of ripples in blue and alpha.
std::shared_ptr<Texture> MakeWeatherNoise();

}  // namespace engine
