#include "game/player/PlayerManager.h"

#include "game/combat/weapons/WeaponController.h"
#include "game/economy/stuff/StuffHelper.h"
#include "game/player/Player.h"

namespace game {

REGISTER_TYPE(PlayerManager);

namespace {

/// A handle, so that one destroyed with its application without hearing of it is never followed.
engine::Ref<PlayerManager> registered;

}  // namespace

void PlayerManager::Describe(engine::Fields<PlayerManager>& fields) {
    fields.Add("DefaultPlayer", &PlayerManager::DefaultPlayer);
    fields.Add("DefaultStuffHelper", &PlayerManager::DefaultStuffHelper);
    fields.Add("DefaultRagdollStuffHelper", &PlayerManager::DefaultRagdollStuffHelper);
    fields.Add("DefaultWeaponController", &PlayerManager::DefaultWeaponController);
}

PlayerManager* PlayerManager::Instance() {
    return registered.Get();
}

void PlayerManager::OnCreate() {
    if (!registered) registered = this;
}

void PlayerManager::OnDestroy() {
    if (registered.Get() == this) registered = nullptr;
}

}  // namespace game
