#pragma once

#include "bake/frame/Recipe.h"

namespace bake {

/// One skinned .glb for each person listed, beside the recipe. See docs/content/people.md.
Outputs BakePeople(const Recipe& recipe);

}  // namespace bake
