#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

class Player;
class StuffHelper;
class WeaponController;

/// Owns the current player. So far it only links the default body's parts that equipping reaches.
class PlayerManager : public engine::Component {
public:
    engine::Ref<game::Player> DefaultPlayer;
    engine::Ref<StuffHelper> DefaultStuffHelper;
    engine::Ref<StuffHelper> DefaultRagdollStuffHelper;
    engine::Ref<WeaponController> DefaultWeaponController;

    static void Describe(engine::Fields<PlayerManager>& fields);

    /// Null without one.
    static PlayerManager* Instance();

private:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace game
