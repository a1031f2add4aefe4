#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"
#include "game/combat/DamageType.h"
#include "game/quests/IEvent.h"

namespace engine {
class Animator;
class Image;
class Text;
}  // namespace engine

namespace game {

class GameEvent;
class MenuPanelManager;
class HitEntity;
class Player;

/// What the death sequence shows.
struct UILinks {
    engine::Ref<game::MenuPanelManager> MenuManager;
    engine::Ref<engine::Animator> DeadPanel;
    engine::Ref<engine::Image> BlackScreen;
    engine::Ref<engine::Text> DeadMessageText;

    static void Describe(engine::Fields<UILinks>& fields);
};

/// A ragdoll to use instead of the body's own after a death of one damage type.
struct RagdolChanger {
    DamageType LastHitDamageType = DamageType::Instant;
    engine::TemplateRef ChangedRagdoll;

    static void Describe(engine::Fields<RagdolChanger>& fields);
};

/// Where and for how much the player comes back.
struct RessurectInfo {
    engine::Ref<engine::Object> RessurectTransform;
    int RessurectCost = 0;
    bool WeaponLost = false;
};

/// The kind of death the quest hub is told of.
DethType DethTypeOf(bool dieInCar, DamageType lastDamageType);

/// What knocked the hero out, for the log: the last blow's kind, size and dealer ("himself", "nothing" or the
/// dealer's path), the blow of `lying`, his ragdoll, when he lies in one that was struck.
std::string DeathCause(const HitEntity& hero, const HitEntity* lying);
/// (ax - bx)² + (az - bz)².
float GetSqrDistanceXZ(const engine::Vec3& a, const engine::Vec3& b);
/// The index of the place nearest `from`: by horizontal distance, or in 3D with `full3d`; the first of equals wins.
/// -1 for none.
int NearestPlace(const std::vector<engine::Vec3>& places, const engine::Vec3& from, bool full3d);
/// What a resurrection takes from `money`: nothing when the cost is 0 or less or there is no money, else the cost,
/// at most all the money.
int RessurectCharge(int cost, int money);
/// Whether to offer the rewarded ad before charging: a cost above 0 and at least half of it in hand.
bool OffersRessurectAd(int cost, int money);

/// The player's death: a dead panel and black screen, the enemies around the body cleared, the player brought back
/// at the nearest hospital (police station after a death by the police, port after drowning), a typed message, the
/// cost (which a rewarded ad waives), and the reports to listeners and the quest hub.
class PlayerDieManager : public engine::Component {
public:
    static constexpr float DeadEventDelay = 2;       ///< game seconds before the death is reported
    static constexpr float ClearAroundRadius = 160;  ///< metres

    UILinks Links;
    float BlackScreenLevel = 0;
    float FadeSpeed = 0.1f;  ///< opacity a frame; fading out twice that
    std::string DeadMessage;
    float TextTypingDelay = 0.2f;  ///< real seconds a character
    float WaitingTime = 1;         ///< real seconds
    bool LostWeaponAfterDead = true;
    int HospitalRessurectCost = 500;
    std::vector<engine::Ref<engine::Object>> HospitalRessurectPoint;
    int PoliceRessurectCost = 1000;
    std::vector<engine::Ref<engine::Object>> PoliceRessurectPoint;
    std::vector<engine::Ref<engine::Object>> Ports;
    std::vector<RagdolChanger> RagdolChangers;
    std::shared_ptr<GameEvent> OnPlayerDieEvent;

    /// The game time of the death.
    engine::Event<float> PlayerDiedEvent;
    engine::Event<float> PlayerResurrectEvent;

    static void Describe(engine::Fields<PlayerDieManager>& fields);
    static PlayerDieManager* Instance();

    /// Starts the sequence; a death during one is run when it ends.
    void OnPlayerDie();
    engine::TemplateRef GetSpecificRagdoll(DamageType lastDamageType) const;
    void ResetPanel();
    void ChangeRessurectInfo();
    void RessurectPlayer();
    void PayRessurectCost(bool answer);
    Player* player() const;

    bool dieInCar = false;
    bool Processing() const { return deadEventTriggered; }
    bool DeathQueued() const { return queuedDeath; }
    /// From the death until the black screen has cleared: what the player presses then is for no one, least of all
    /// the body standing revived under the message.
    bool HoldsControls() const { return holdingControls; }
    const RessurectInfo& CurrentRessurectInfo() const { return currentRessurectInfo; }

private:
    void OnCreate() override;
    void OnDestroy() override;
    engine::Routine DeathSequence();
    void Begin();

    bool deadEventTriggered = false;
    bool sequenceRunning = false;
    bool queuedDeath = false;
    bool holdingControls = false;
    RessurectInfo currentRessurectInfo;
    engine::Ref<engine::Animator> rememberedPanel;
};

/// A development tool: a key or button kills the player.
class PlayerKiller : public engine::Component {
public:
#ifdef NDEBUG
    static constexpr bool kShowsButton = false;  ///< a build for players keeps the button off screen
#else
    static constexpr bool kShowsButton = true;
#endif

    engine::Ref<engine::Object> KillButton;
    std::string KillKey = "KillPlayer";  ///< the button that kills; the keypad's minus on the keyboard

    static void Describe(engine::Fields<PlayerKiller>& fields);

    void Kill();

private:
    void OnCreate() override;
    /// Read every frame, steps or none, so that a press in a pause is not lost.
    void OnFrame() override;
};

}  // namespace game
