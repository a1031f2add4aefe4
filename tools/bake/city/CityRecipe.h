#pragma once

#include "bake/frame/Recipe.h"

namespace bake {

/// Bakes a city plan into the files under world/; docs/content/city.md lists them.
Outputs BakeCity(const Recipe& recipe);

}  // namespace bake
