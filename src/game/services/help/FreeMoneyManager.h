#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/foundation/timers/SlowUpdateProc.h"

namespace engine {
class Button;
}

namespace game {

/// A button that offers money, or gems, for a rewarded advert. Once a second of play it is shown exactly while the
/// help offers are ready; without a help-offer manager they never are.
class FreeMoneyManager : public engine::Component {
public:
    static constexpr float TickSeconds = 1;

    bool ByGems = false;
    engine::Ref<engine::Object> MoneyButton;

    static void Describe(engine::Fields<FreeMoneyManager>& fields);

    /// Offers the free money or gems.
    virtual void Click();

protected:
    void OnStep() override;
    virtual void Refresh(bool ready);

private:
    SlowUpdateProc ticker{[this] { Refresh(ReadyNow()); }, TickSeconds};
    static bool ReadyNow();
};

/// The same, but it can keep its button on screen, merely not pressable, while the offers are not ready; after a
/// click it stays hidden or unpressable until a tick finds them ready again.
class FreeMoneyManagerImproved : public FreeMoneyManager {
public:
    bool HideOnDeactivate = false;

    static void Describe(engine::Fields<FreeMoneyManagerImproved>& fields);

    void Click() override;

private:
    void OnCreate() override;
    void Refresh(bool ready) override;

    engine::Ref<engine::Button> button;
};

}  // namespace game
