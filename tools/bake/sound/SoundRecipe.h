#pragma once

#include "bake/frame/Recipe.h"

// See docs/content/sounds.md.
namespace bake {

/// Effects and ambience, each as a mono "<recipe>/<sound>.wav".
Outputs BakeSounds(const Recipe& recipe);

/// Songs on shared instruments, each as a stereo "<recipe>/<song>.wav".
Outputs BakeMusic(const Recipe& recipe);

}  // namespace bake
