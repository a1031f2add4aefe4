#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/combat/weapons/Weapon.h"

namespace game {

class GameItemAmmo;

/// The reserve of one ammunition item, shared by every gun of its type; it is the item's owned count in the shop.
class JointAmmoContainer : public engine::Component {
public:
    engine::Ref<game::GameItemAmmo> GameItemAmmo;

    static void Describe(engine::Fields<JointAmmoContainer>& fields);

    virtual int GetAmmoCount() const { return ammoCount; }
    int AmmoCount() const { return GetAmmoCount(); }
    void SetAmmoCount(int count) { ammoCount = count; }
    AmmoTypes Type() const;
    /// Writes the count as the item's owned count.
    void SaveAmmo();
    /// Reads the owned count back, after adding to it the free stack of a reserve never stored.
    void UpdateAmmo();
    /// A first stack, given free to ammunition never owned, that no store holds yet.
    void HoldFreeStack(int count);

private:
    int ammoCount = 0;
    bool freeStackUnstored = false;
};

/// A reserve of energy: for the player it is his stamina, whole units of it; for anyone else its own count.
class EnergyAmmoContainer : public JointAmmoContainer {
public:
    bool IsPlayer = false;

    static void Describe(engine::Fields<EnergyAmmoContainer>& fields);

    /// The stamina of the body in play now, so it follows a swapped body too.
    int GetAmmoCount() const override;
};

/// Keeps one reserve an ammunition item. Pickups, rewards and the ammunition help add to them; guns reload from them.
class AmmoManager : public engine::Component {
public:
    /// The ammunition items that get a reserve when the manager starts.
    std::vector<engine::Ref<game::GameItemAmmo>> Items;

    static void Describe(engine::Fields<AmmoManager>& fields);

    /// The registered one, else the first in the loaded scenes, else null.
    static AmmoManager* Instance();

    void Init();
    JointAmmoContainer* GetContainer(AmmoTypes type);
    /// A reserve for the item when its type has none; its count is the owned count when one is stored, else one
    /// stack.
    JointAmmoContainer* CreateContainer(game::GameItemAmmo& item);
    void AddContainer(game::GameItemAmmo& item);
    /// One stack more of that type, saved at once.
    void AddAmmo(AmmoTypes type);
    void UpdateAmmo(AmmoTypes type);

private:
    void OnCreate() override;
    void OnDestroy() override;

    std::vector<engine::Ref<JointAmmoContainer>> ammoContainers;
    bool inited = false;
};

}  // namespace game
