#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace game {

/// The stars of a won level: all hidden when it wakes, then the first few shown.
class WinnerStarsController : public engine::Component {
public:
    std::vector<engine::Ref<engine::Object>> Stars;

    static void Describe(engine::Fields<WinnerStarsController>& fields);

    /// Shows the first `count`, no more than there are.
    void SetStarts(int count);

private:
    void OnCreate() override;
};

/// Hides its own object `timeDelay` seconds of game time after each time it is shown.
class TurnOffIn10sec : public engine::Component {
public:
    float timeDelay = 5;

    static void Describe(engine::Fields<TurnOffIn10sec>& fields);

private:
    void OnEnable() override;
    void OnFrame() override;

    bool isTimerOn = false;
    float timer = 0;
};

}  // namespace game
