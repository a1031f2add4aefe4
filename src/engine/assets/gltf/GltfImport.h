#pragma once

#include "engine/assets/Model.h"

namespace engine::gltf {

/// Throws for whatever is wrong with the file.
Model Import(Assets& assets, const std::string& path);

}  // namespace engine::gltf
