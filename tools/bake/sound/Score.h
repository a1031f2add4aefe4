#pragma once

#include <vector>

#include "engine/assets/Node.h"

namespace bake {

struct ScoredNote {
    int Step = 0;
    int Steps = 1;
    int Key = 69;  ///< in semitones; 69 is the A at 440 Hz
    float Strength = 1;

    float Frequency() const;
};

struct Phrase {
    int Steps = 0;
    std::vector<ScoredNote> Notes;
};

/// One word a step: a note ("F#3", "Bb4"), a chord ("C4+E4"), a hit ("x"), a soft hit ("o"), a rest (".") or a tie
/// ("-"). Bar lines ("|") are for the reader.
Phrase ReadPhrase(const engine::Node& text);

}  // namespace bake
