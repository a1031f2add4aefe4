#pragma once

#include <functional>

#include "engine/scene/Component.h"

namespace game {

/// The exchange panel that the shop opens when money is short: it knows the money the purchase still needs and what
/// to do once the exchange has covered it, which is to buy the item again. Closing the panel forgets both.
class ExtendedExchangeController : public engine::Component {
public:
    using OnExchange = std::function<void()>;

    static void Describe(engine::Fields<ExtendedExchangeController>& fields);

    /// Kept only when it is 1 or more.
    void SetTargetCost(int targetCost);
    int TargetCost() const { return m_targetCost; }
    void SetOnExchangeEvent(OnExchange callback);
    bool HasExchangeEvent() const { return static_cast<bool>(onExchangeEvent); }
    /// Continues the purchase, when there is one to continue.
    void DoOnExchangeEvent();

private:
    void OnDisable() override;

    int m_targetCost = 0;
    OnExchange onExchangeEvent;
};

}  // namespace game
