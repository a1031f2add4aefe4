#pragma once

#include "engine/scene/Component.h"

namespace game {

/// A designer's button that asks for a rewarded ad, for its own sake: the outcome changes nothing.
class RewardedAds : public engine::Component {
public:
    static void Describe(engine::Fields<RewardedAds>& fields);

    void Click();
};

/// Keeps the object of the first copy alive across scene loads; later copies remove their object when they wake.
class AdsPrefabController : public engine::Component {
private:
    void OnCreate() override;
};

}  // namespace game
