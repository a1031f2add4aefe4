/*
 * Runs the hero's death from knock-out to revival. OnPlayerDie logs the cause and either starts
 * the sequence through Begin or queues the death behind a running one. DeathSequence is a
 * coroutine spread over many frames: it darkens the screen, clears the surroundings, picks a place
 * and a price, revives the body there, types and erases the message, settles the cost and reports
 * the death last. The steps hand data to each other through currentRessurectInfo, so
 * ChangeRessurectInfo must run before RessurectPlayer, and both before PayRessurectCost. The free
 * functions at the top hold the rules for distance, charge and death kind without touching the
 * world.
 */
#include "game/combat/death/PlayerDieManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/animation/Animator.h"
#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/combat/EntityManager.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/foundation/Instances.h"
#include "game/foundation/events/GameEvent.h"
#include "game/foundation/localization/LocalizationManager.h"
#include "game/foundation/sectors/SectorManager.h"
#include "game/input/panels/Controls.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/npc/ragdoll/RagdollStatus.h"
#include "game/player/BodyGuards.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "game/quests/GameEventManager.h"
#include "game/quests/achievements/AchievementPanel.h"
#include "game/services/help/HelpfullAdsManager.h"
#include "game/ui/feed/InGameLogManager.h"
#include "game/ui/shell/MenuPanelManager.h"
#include "game/ui/shell/UIGame.h"
#include "game/world/locations/LocationsManager.h"

namespace game {

REGISTER_TYPE(PlayerDieManager);
REGISTER_TYPE(PlayerKiller);

namespace {

// The clamp lets the fade loops step past either end: 0.1 less 0.2 becomes 0, which is the value
// that stops the fade-out.
void SetBlack(engine::Image& screen, float alpha) {
    screen.Colour = {0, 0, 0, std::clamp(alpha, 0.0f, 1.0f)};
}

// An empty reference still takes a slot, so an index into the result is also an index into
// `places`. Its infinite position keeps NearestPlace from choosing it.
std::vector<engine::Vec3> PositionsOf(const std::vector<engine::Ref<engine::Object>>& places) {
    std::vector<engine::Vec3> positions;
    for (const auto& place : places) positions.push_back(place ? place->Position() : engine::Vec3(engine::kInfinity));
    return positions;
}

/// Counts UTF-8 characters, not bytes, so a Russian message types one letter at a time.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> characters;
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        // The first byte of a UTF-8 character tells its length: below 0xC0 one byte, from 0xC0
        // two, from 0xE0 three, from 0xF0 four. "Да" is four bytes, each letter led by 0xD0, and
        // so gives two strings.
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        // substr stops at the end of the text, so a character cut short there yields the bytes
        // that are left, and the step past the end finishes the loop.
        characters.push_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

}  // namespace

// A death in a car outranks the last blow, whatever its type. Damage types without a case of their
// own are reported as None.
DethType DethTypeOf(bool dieInCar, DamageType lastDamageType) {
    if (dieInCar) return DethType::CarAccident;
    switch (lastDamageType) {
        case DamageType::Water: return DethType::Drowing;
        case DamageType::Explosion: return DethType::Explosion;
        case DamageType::Collision: return DethType::Falling;
        case DamageType::Bullet: return DethType::Shooting;
        default: return DethType::None;
    }
}

// Height is ignored and no root is taken, as the result serves only to compare distances: (3, 50,
// 4) from the origin gives 25.
float GetSqrDistanceXZ(const engine::Vec3& a, const engine::Vec3& b) {
    const float x = a.x - b.x;
    const float z = a.z - b.z;
    return x * x + z * z;
}

int NearestPlace(const std::vector<engine::Vec3>& places, const engine::Vec3& from, bool full3d) {
    int best = -1;
    float bestDistance = engine::kInfinity;
    for (int i = 0; i < static_cast<int>(places.size()); ++i) {
        const float distance = full3d ? engine::SqrDistance(places[i], from) : GetSqrDistanceXZ(places[i], from);
        // The strict comparison keeps the first of equal places and never accepts an infinite
        // distance, so a list of nothing but empty places gives -1, the same as an empty list.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// With 300 in hand a cost of 500 takes 300, and with 800 it takes 500.
int RessurectCharge(int cost, int money) {
    if (cost == 0 || money <= 0) return 0;
    return std::min(money, cost);
}

bool OffersRessurectAd(int cost, int money) {
    // The half is an integer division: a cost of 500 needs 250 in hand, and a cost of 501 needs
    // 250 as well.
    return cost > 0 && money >= cost / 2;
}

void UILinks::Describe(engine::Fields<UILinks>& fields) {
    fields.Add("MenuManager", &UILinks::MenuManager);
    fields.Add("DeadPanel", &UILinks::DeadPanel);
    fields.Add("BlackScreen", &UILinks::BlackScreen);
    fields.Add("DeadMessageText", &UILinks::DeadMessageText);
}

void RagdolChanger::Describe(engine::Fields<RagdolChanger>& fields) {
    fields.Add("LastHitDamageType", &RagdolChanger::LastHitDamageType);
    fields.Add("ChangedRagdoll", &RagdolChanger::ChangedRagdoll);
}

void PlayerDieManager::Describe(engine::Fields<PlayerDieManager>& fields) {
    fields.Add("Links", &PlayerDieManager::Links);
    fields.Add("BlackScreenLevel", &PlayerDieManager::BlackScreenLevel);
    fields.Add("FadeSpeed", &PlayerDieManager::FadeSpeed);
    fields.Add("DeadMessage", &PlayerDieManager::DeadMessage);
    fields.Add("TextTypingDelay", &PlayerDieManager::TextTypingDelay);
    fields.Add("WaitingTime", &PlayerDieManager::WaitingTime);
    fields.Add("LostWeaponAfterDead", &PlayerDieManager::LostWeaponAfterDead);
    fields.Add("HospitalRessurectCost", &PlayerDieManager::HospitalRessurectCost);
    fields.Add("HospitalRessurectPoint", &PlayerDieManager::HospitalRessurectPoint);
    fields.Add("PoliceRessurectCost", &PlayerDieManager::PoliceRessurectCost);
    fields.Add("PoliceRessurectPoint", &PlayerDieManager::PoliceRessurectPoint);
    fields.Add("Ports", &PlayerDieManager::Ports);
    fields.Add("RagdolChangers", &PlayerDieManager::RagdolChangers);
    fields.Add("OnPlayerDieEvent", &PlayerDieManager::OnPlayerDieEvent);
}

PlayerDieManager* PlayerDieManager::Instance() {
    return Instances::Find<PlayerDieManager>();
}

void PlayerDieManager::OnCreate() {
    Instances::Register(*this);
}

void PlayerDieManager::OnDestroy() {
    Instances::Unregister(*this);
}

// Looked up at each call and not kept, because the sequence waits between its steps and must act
// on the body of that moment. It is null without a manager or a body, so callers have to check.
Player* PlayerDieManager::player() const {
    PlayerManager* players = PlayerManager::Instance();
    return players ? players->Player.Get() : nullptr;
}

std::string DeathCause(const HitEntity& hero, const HitEntity* lying) {
    // Lying in his ragdoll, its own health takes the blows, and its death fells him with its last hitter; only then
    // is its last blow his. The ragdoll is kept between knock-downs with the blow of the last, which names an old
    // attacker for a death on his feet.
    const HitEntity& struck = lying && lying->IsDead() && lying->LastHitOwner == hero.LastHitOwner ? *lying : hero;
    const HitEntity* by = struck.LastHitOwner.Get();
    // A blow dealt by the body itself or by its ragdoll counts as his own; any other dealer is
    // named by the path of its object.
    const std::string dealer = !by ? "nothing" : by == &hero || by == lying ? "himself" : by->Owner().Path();
    return fmt::format("{} of {:.0f} by {}{}", engine::EnumName(struck.LastDamageType), struck.LastDamage, dealer,
                       &struck == lying ? ", lying" : "");
}

void PlayerDieManager::OnPlayerDie() {
    // What knocked him out is told in the log, so that a death nobody saw coming can be traced.
    if (const Player* body = player()) {
        const engine::Object* ragdoll = body->CurrentRagdoll();
        const auto* lying = ragdoll ? ragdoll->FindInChildren<RagdollStatus>(true) : nullptr;
        const engine::Vec3 at = body->Position();
        engine::LogInfo("The hero is knocked out: {}, at {:.1f}, {:.1f}, {:.1f}", DeathCause(*body, lying), at.x, at.y,
                        at.z);
    }
    // Both flags are needed: deadEventTriggered drops once the cost is dealt with, while
    // sequenceRunning holds until the death has been reported. The queue is one flag, so several
    // deaths during a sequence lead to one more run at most.
    if (deadEventTriggered || sequenceRunning) {
        // Run once this sequence ends: ignored, the hero would stay dead; begun while this one still fades out, the
        // two would fight over the black screen and the panels.
        queuedDeath = true;
        return;
    }
    Begin();
}

void PlayerDieManager::Begin() {
    // Set before the event below is raised, so that a listener who reports another death gets it
    // queued and does not start a second sequence.
    deadEventTriggered = true;
    ResetPanel();
    PlayerDiedEvent.Raise(static_cast<float>(World().Time().Now()));
    if (PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance())
        interactions->SwitchInOutVehicleButtons(false, false, false);
    if (FactionsManager* factions = FactionsManager::Find()) {
        factions->ChangePlayerRelations(Faction::Police, Relations::Neutral);
        factions->ChangeFriendlyFactionsRelation(Faction::Police, Relations::Neutral);
    }
    Start(DeathSequence());
}

engine::TemplateRef PlayerDieManager::GetSpecificRagdoll(DamageType lastDamageType) const {
    // The first entry for the damage type wins; null tells the caller that no replacement is set.
    for (const RagdolChanger& changer : RagdolChangers) {
        if (changer.LastHitDamageType == lastDamageType) return changer.ChangedRagdoll;
    }
    return nullptr;
}

// Starts the fade from clear and the text from empty, which the loops in DeathSequence build on.
void PlayerDieManager::ResetPanel() {
    if (Links.BlackScreen) SetBlack(*Links.BlackScreen, 0);
    if (Links.DeadMessageText) Links.DeadMessageText->SetContent({});
}

engine::Routine PlayerDieManager::DeathSequence() {
    sequenceRunning = true;
    holdingControls = true;
    MenuPanelManager* menu = Links.MenuManager.Get();
    // Remembered before the dead panel opens, since afterwards the current panel would be the dead
    // one and there would be nothing to go back to.
    rememberedPanel = menu ? menu->GetCurrentPanel() : nullptr;
    if (menu && Links.DeadPanel) menu->OpenPanel(Links.DeadPanel.Get());

    engine::Image* black = Links.BlackScreen.Get();
    // The screen darkens by FadeSpeed a frame up to BlackScreenLevel. A speed of 0 would never get
    // there, so the loop is then skipped and the screen stays clear.
    while (black && black->Colour.a < BlackScreenLevel && FadeSpeed > 0) {
        SetBlack(*black, black->Colour.a + FadeSpeed);
        co_await engine::NextFrame();
    }

    // Cleared around the place of death, so this has to come before RessurectPlayer moves the body
    // away.
    if (const Player* body = player())
        EntityManager::Instance().ReturnToPoolAllEnemiesAroundPoint(body->Position(), ClearAroundRadius);
    if (SectorManager* sectors = Instances::Find<SectorManager>()) sectors->PlayerDieEvent();
    if (LocationsManager* locations = LocationsManager::Instance()) locations->PlayerDieEvent();
    // Reads the body's position and last blow, so it must run while he still lies where he fell.
    ChangeRessurectInfo();
    RessurectPlayer();

    // Without a localization manager the text is shown as it is set in DeadMessage.
    std::string message = DeadMessage;
    if (LocalizationManager* texts = LocalizationManager::Instance()) message = texts->Translate(DeadMessage);
    const std::vector<std::string> characters = Characters(message);
    std::string shown;
    for (const std::string& character : characters) {
        shown += character;
        if (Links.DeadMessageText) Links.DeadMessageText->SetContent(shown);
        co_await engine::RealSeconds(TextTypingDelay);
    }
    co_await engine::RealSeconds(WaitingTime);
    // Erases from the last character back, cutting as many bytes as that character has, so no
    // letter is ever split. At half the delay, ten characters typed in 2 s at 0.2 s each are gone
    // in 1 s.
    for (size_t left = characters.size(); left-- > 0;) {
        shown.resize(shown.size() - characters[left].size());
        if (Links.DeadMessageText) Links.DeadMessageText->SetContent(shown);
        co_await engine::RealSeconds(TextTypingDelay * 0.5);
    }

    const int cost = currentRessurectInfo.RessurectCost;
    // The price is settled only now, after the message. The offer's answer arrives through the
    // callback, and the sequence goes on without waiting for it.
    if (OffersRessurectAd(cost, PlayerInfoManager::Money()) && HelpfullAdsManager::OffersReady()) {
        HelpfullAdsManager::Instance()->OfferAssistance(HelpfullAdsType::Ressurect,
                                                        [this](bool answer) { PayRessurectCost(answer); });
    } else {
        PayRessurectCost(false);
    }
    // From here Processing() is false, though the screen is still fading and a new death is still
    // queued by sequenceRunning.
    deadEventTriggered = false;

    // Clears twice as fast as it darkened: from full black at a speed of 0.1 it takes about five
    // frames.
    while (black && black->Colour.a > 0) {
        SetBlack(*black, black->Colour.a - 2 * FadeSpeed);
        co_await engine::NextFrame();
    }
    holdingControls = false;
    // Only over the dead panel: a pause the player opened meanwhile holds the game, and closing its card would
    // leave the game held with nothing on screen to let it go.
    if (menu && rememberedPanel && menu->GetCurrentPanel() == Links.DeadPanel.Get())
        menu->OpenPanel(rememberedPanel.Get());
    Controls::SetControlsSubPanel(ControlsType::Character, 0);
    co_await engine::Seconds(DeadEventDelay);

    if (OnPlayerDieEvent) OnPlayerDieEvent->Raise();
    const Player* body = player();
    // Without a body the type falls back to Instant, which has no case in DethTypeOf and gives
    // None unless he died in a car.
    const DethType kind = DethTypeOf(dieInCar, body ? body->LastDamageType : DamageType::Instant);
    // Cleared once used, or the next death on foot would be reported as a car accident.
    dieInCar = false;
    if (GameEventManager* quests = GameEventManager::Find()) quests->Event.PlayerDeadEvent(kind);
    if (UIGame* game = UIGame::Instance(); game && game->achievementPanel) game->achievementPanel->Deactivate();
    // Must be cleared before the queued death is run, or OnPlayerDie would only queue it again.
    sequenceRunning = false;
    if (queuedDeath) {
        queuedDeath = false;
        // A death queued before the revival may have been undone by it, so it is run only if he is
        // dead now.
        if (const Player* again = player(); again && again->IsDead()) OnPlayerDie();
    }
}

void PlayerDieManager::ChangeRessurectInfo() {
    // The hospital is the default, for price and place alike; the branches below replace what
    // differs.
    currentRessurectInfo.RessurectCost = HospitalRessurectCost;
    currentRessurectInfo.RessurectTransform = nullptr;
    const Player* body = player();
    if (!body) return;
    const engine::Vec3 at = body->Position();
    const HitEntity* killer = body->LastHitOwner.Get();
    const std::vector<engine::Ref<engine::Object>>* places = &HospitalRessurectPoint;
    bool full3d = false;
    // Water is tested before the killer, so a drowning ends at a port even when the police struck
    // last. It keeps the hospital's price, and the ports are compared in 3D.
    if (body->LastDamageType == DamageType::Water) {
        if (LostWeaponAfterDead) currentRessurectInfo.WeaponLost = true;
        places = &Ports;
        full3d = true;
    } else if (killer && killer->Faction == Faction::Police) {
        if (LostWeaponAfterDead) currentRessurectInfo.WeaponLost = true;
        places = &PoliceRessurectPoint;
        currentRessurectInfo.RessurectCost = PoliceRessurectCost;
    }
    const int index = NearestPlace(PositionsOf(*places), at, full3d);
    // With no usable place the transform stays null, which RessurectPlayer logs as an error.
    if (index >= 0) currentRessurectInfo.RessurectTransform = (*places)[index];
}

void PlayerDieManager::RessurectPlayer() {
    Player* body = player();
    if (!body) return;
    body->Resurrect(true);
    // The flag is raised in ChangeRessurectInfo and used up here, so one death costs one weapon
    // and a later hospital revival costs none.
    if (currentRessurectInfo.WeaponLost) {
        body->LostCurrentWeapon();
        currentRessurectInfo.WeaponLost = false;
    }
    // Without a place he is revived where he lies, and the listeners are still told.
    if (engine::Object* place = currentRessurectInfo.RessurectTransform.Get()) {
        body->Owner().SetPose(place->Position(), place->Rotation());
        // The anti-tunnelling guard would take the teleport for a fall through the city and stop the body at the
        // first wall between the two places.
        if (auto* guard = body->Get<DontGoThroughThings>()) guard->SetPrevPostion();
    } else {
        engine::LogError("Variable RessurectTransform is not assigned.");
    }
    currentRessurectInfo.RessurectTransform = nullptr;
    PlayerResurrectEvent.Raise(static_cast<float>(World().Time().Now()));
}

// True means the offer was taken: nothing is charged and the cost is cleared. False stands both
// for a refusal and for no offer at all.
void PlayerDieManager::PayRessurectCost(bool answer) {
    if (!answer) {
        const int paid = RessurectCharge(currentRessurectInfo.RessurectCost, PlayerInfoManager::Money());
        if (paid == 0) return;
        if (PlayerInfoManager* counters = PlayerInfoManager::Instance())
            counters->ChangeInfoValue(PlayerInfoType::Money, -currentRessurectInfo.RessurectCost, false);
        if (InGameLogManager::Exists())
            InGameLogManager::Instance().RegisterNewMessage(MessageType::NegativeMoney, fmt::format("-{}", paid));
    }
    currentRessurectInfo.RessurectCost = 0;
}

void PlayerKiller::Describe(engine::Fields<PlayerKiller>& fields) {
    fields.Add("KillButton", &PlayerKiller::KillButton);
    fields.Add("KillKey", &PlayerKiller::KillKey);
    fields.Operation("Kill", &PlayerKiller::Kill);
}

void PlayerKiller::OnCreate() {
    if (KillButton) KillButton->SetActive(kShowsButton);
}

void PlayerKiller::OnFrame() {
    if (Controls::GetButtonDown(KillKey)) Kill();
}

void PlayerKiller::Kill() {
    PlayerManager* players = PlayerManager::Instance();
    // Goes through the target's own Die, and does nothing when there is no manager or no target.
    if (HitEntity* target = players ? players->PlayerAsTarget() : nullptr) target->Die();
}

}  // namespace game
