#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Collider;
}

namespace game {

/// A trigger volume that raises `onCharacterEnter` when the hero walks or drives into it.
class PlayerDetector : public engine::Component {
public:
    engine::Ref<engine::Object> targetTransform;  ///< the hero that entered last
    engine::Event<> onCharacterEnter;

    static void Describe(engine::Fields<PlayerDetector>& fields);

    /// Tagged "Player", or the hero's driver figure in a seat.
    static bool IsPlayer(const engine::Object& other);

protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
