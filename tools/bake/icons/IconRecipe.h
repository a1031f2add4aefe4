#pragma once

#include "bake/frame/Recipe.h"

// See docs/content/icons.md.
namespace bake {

/// Flat white silhouettes for the interface, each as "<recipe>/<icon>.png".
Outputs BakeIcons(const Recipe& recipe);

}  // namespace bake
