#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

/// Puts its models away while the hero sits in a vehicle, and back when he is out again.
class HideMe : public engine::Component {
public:
    std::vector<engine::Ref<engine::Object>> Models;

    static void Describe(engine::Fields<HideMe>& fields);

private:
    void OnFrame() override;

    bool isHiden = false;
};

}  // namespace game
