#pragma once

#include "bake/frame/Recipe.h"

namespace bake {

/// `kind: clips`: one .glb of clips on the shared skeleton, beside the recipe. A clip with a `speed` is a gait, one
/// with `keys` is written as key poses; see docs/content/people.md.
Outputs BakeClips(const Recipe& recipe);

}  // namespace bake
