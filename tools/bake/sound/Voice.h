#pragma once

#include "bake/sound/Patch.h"
#include "engine/core/Random.h"

namespace bake {

using Samples = std::vector<float>;

struct Note {
    float Frequency = 440;  ///< for layers that have none of their own
    float Hold = 1;         ///< seconds until the release
    float Detune = 1;       ///< a factor on every frequency and cutoff
};

/// One layer playing one note, from its attack until it has died away.
Samples RenderNote(const Layer& layer, const Note& note, int rate, engine::Random& random);

/// One layer sounding without an envelope for `note.Hold` seconds, such that its end runs into its start.
Samples RenderDrone(const Layer& layer, const Note& note, int rate, engine::Random& random);

}  // namespace bake
