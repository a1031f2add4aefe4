#pragma once

#include <functional>
#include <string>

#include "Session.h"

namespace autoplay {

/// The benchmark's fixed tour of the city, played through the keys and the mouse: a sprint along the avenue to the
/// parked sedan, a drive round a block, a fight that brings the police, and a flight over the towers.
class Route {
public:
    enum class Leg { Street, Drive, Firefight, Flight };
    static constexpr Leg kLegs[] = {Leg::Street, Leg::Drive, Leg::Firefight, Leg::Flight};
    static const char* NameOf(Leg leg);

    /// What the tour met, for the report.
    struct Facts {
        double LegSeconds[4] = {};  ///< of game time
        bool Drove = false;
        bool Flew = false;
        int MostStars = 0;
        int PoliceSeen = 0;  ///< officers that came
        double Cars = 0;     ///< traffic cars and people alive, on average over the tour
        double People = 0;
        std::string NoFlight;  ///< what kept him from taking off, when he did not
    };

    /// Plays the tour in a city just loaded; `frame` is told each frame's wall-clock seconds and its leg.
    static Facts Play(Session& session, const std::function<void(Leg, double)>& frame);
};

}  // namespace autoplay
