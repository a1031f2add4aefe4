#pragma once

#include "bake/frame/Recipe.h"

namespace bake {

/// A tree of named nodes made of shapes, as one .glb. See docs/content/models.md.
Outputs BakeModel(const Recipe& recipe);

}  // namespace bake
