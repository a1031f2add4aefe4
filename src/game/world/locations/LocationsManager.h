#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

/// Takes the player into interiors, each a scene loaded over the city, and out again. One per game scene; the
/// first to wake is the instance.
class LocationsManager : public engine::Component {
public:
    engine::Ref<engine::Object> uiMain;  ///< the HUD root hidden while the player is inside

    static void Describe(engine::Fields<LocationsManager>& fields);
    static LocationsManager* Instance();

    /// The player died inside: the interior goes at once, without a fade or a teleport, and the city's traffic,
    /// HUD and on-foot controls come back.
    void PlayerDieEvent();

private:
    void OnCreate() override;
    void OnDestroy() override;

    std::string currentLocationScene;
    bool playerIsInLocation = false;
};

}  // namespace game
