#pragma once

#include "bake/sound/Voice.h"
#include "engine/assets/AudioClip.h"

namespace bake {

struct Placement {
    float Gain = 1;
    float Pan = 0;     ///< -1 left to 1 right
    float Reverb = 0;  ///< the share sent into the room
};

struct MixSettings {
    int Rate = 44100;
    int Channels = 1;
    float Length = 1;  ///< seconds
    bool Loop = false;
    float Room = 1;   ///< seconds that the reverb takes to die away
    float Peak = -3;  ///< decibels below full scale
};

/// Where voices are added up. In a loop, whatever passes the end comes in again at the start.
class Mix {
public:
    explicit Mix(const MixSettings& settings);

    void Add(const Samples& samples, float startSeconds, const Placement& placement);
    /// With reverb, and scaled to its peak. Silence stays silence.
    engine::AudioClip Finish() const;

private:
    Samples Channel(int side) const;

    MixSettings settings;
    std::vector<engine::Vec2> dry;
    Samples sent;
};

}  // namespace bake
