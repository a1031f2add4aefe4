#include "game/economy/stuff/PlayerStoreProfile.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/scene/Application.h"
#include "game/foundation/save/BaseProfile.h"

namespace game {

REGISTER_TYPE(PlayerStoreProfile);

namespace {

/// A handle, so that one destroyed with its application without hearing of it is never followed.
engine::Ref<PlayerStoreProfile> registered;

/// The run's loadout belongs to the application, so a new game in a test starts from nothing.
struct WornLoadout {
    Loadout Current = Loadout::New();
};

}  // namespace

PlayerStoreProfile& PlayerStoreProfile::Instance() {
    if (!registered) throw std::runtime_error("PlayerStoreProfile is not initialized");
    return *registered.Get();
}

void PlayerStoreProfile::OnCreate() {
    if (!registered) registered = this;
}

void PlayerStoreProfile::OnDestroy() {
    if (registered.Get() == this) registered = nullptr;
}

Loadout& PlayerStoreProfile::CurrentLoadout() {
    return engine::App().State<WornLoadout>().Current;
}

void PlayerStoreProfile::SaveLoadout() {
    BaseProfile::StoreValue(CurrentLoadout(), loadoutSavingKey);
}

void PlayerStoreProfile::LoadLoadout() {
    if (!BaseProfile::HasKey(loadoutSavingKey)) {
        engine::LogWarning("Cant find saved loadout. Creating new one.");
        CurrentLoadout() = Loadout::New();
        return;
    }
    CurrentLoadout() = BaseProfile::ResolveValueWitoutDefault<Loadout>(loadoutSavingKey);
}

void PlayerStoreProfile::ClearLoadout() {
    BaseProfile::ClearValue(loadoutSavingKey);
}

}  // namespace game
