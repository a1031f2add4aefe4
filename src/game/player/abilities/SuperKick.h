#pragma once

#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/foundation/audio/PointSoundManager.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace game {

class AnimationController;
class HitEntity;
class Player;

/// How hard a kick throws each kind of target.
struct ForceMultipliers {
    float car = 2;
    float motorcycle = 1.5f;
    float human = 5;
    float ragdoll = 5;
    float PDO = 1.5f;  ///< loose props and plain rigid bodies
    float hevyVehicle = 0.3f;

    static void Describe(engine::Fields<ForceMultipliers>& fields);
};

/// What a kick needs at the moment of the button.
struct KickReadiness {
    bool isAbleToKick = false;  ///< something kickable is in front
    bool isGrounded = false;
    bool isEnoughStamina = false;
    bool isEnoughClose = false;
    bool playerActive = false;
    bool movingToCar = false;
    bool transforming = false;
    float kickTimer = 0;  ///< seconds until the next kick; negative: allowed
};
bool KickConditions(const KickReadiness& readiness);

/// The hero's super kick, on a trigger in front of him. The button shows while something kickable stands there; a
/// press plays the kick and, `TimeOffsetForAnimation` later, damages and hurls the target.
class SuperKick : public engine::Component {
public:
    static constexpr std::string_view SuperKickAxisName = "SuperKick";
    static constexpr float MaxKickDistance = 5;    ///< metres
    static constexpr float KickCooldown = 3;       ///< seconds between kicks
    static constexpr int kRagdollSearchDepth = 6;  ///< parents climbed from a kicked bone to its ragdoll

    /// A kick is under way; getting into vehicles waits for it. Shared by every kick of the game.
    static bool IsInKickState();
    static void SetInKickState(bool value);

    engine::Ref<engine::Object> SuperKickButton;
    float TimeOffsetForAnimation = 0.5f;
    float kickDamage = 100;
    float HorizontalPushForce = 700;  ///< newtons per kilogram along the hero's facing
    float VerticalPushForce = 250;
    bool IgnoreMass = true;
    int staminaForKick = 50;
    ForceMultipliers multipliers;
    int CharacterLayerIndex = 15;
    int SmallDynamicLayerIndex = 12;
    int StreetPropLayerIndex = 14;  ///< the toppling street furniture, kicked as a small body
    int BigDynamicLayerIndex = 13;

    static void Describe(engine::Fields<SuperKick>& fields);

    bool KickConditions() const;
    /// Forgets the target and hides the button, as when the hero's body changes.
    void Reset();
    /// Hurls `r` along the hero's facing and up, pushed where the foot strikes; ends the kick.
    void Push(engine::Rigidbody& r, float multiplier);
    /// The same, pushed at `point`.
    void PushAt(engine::Rigidbody& r, float multiplier, const engine::Vec3& point);
    engine::Collider* Target() const { return targetCollider.Get(); }

protected:
    void OnCreate() override;
    void OnStep() override;
    void OnFrame() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnDisable() override;

private:
    void Kick();
    /// What a kick can hurl lies on this layer.
    bool Kickable(int layer) const;
    /// As the kick winds up, he turns to the body the crosshair marks near him, when his foot reaches it.
    void FaceTheMarkedBody();
    /// Whether the box, turned onto `body`, meets it: some part of it lies no farther from him than the box reaches.
    bool Reaches(const HitEntity& body) const;
    /// Whether `other`, staying in the box, is the body the kick was turned to, taking the target over from another.
    bool TakesOver(const engine::Collider& other) const;
    engine::Routine HitLater();
    void Hit();
    void DropTarget();
    engine::Vec3 HitPoint() const;
    /// The kick's damage to `victim`, dealt by the hero.
    void DealKick(HitEntity& victim);
    void KickPerson(engine::Rigidbody* r);
    void KickSmallDynamic(engine::Rigidbody* r);
    void KickBigDynamic(engine::Rigidbody* r);
    void PlayKickSound(TypeOfSound sound) const;

    engine::Ref<engine::Collider> targetCollider;
    engine::Ref<HitEntity> meant;  ///< the body the crosshair marked as the kick began, which he turned to
    engine::Vec3 hitPosition = engine::kZero;
    float distance = 0;
    float kickTimer = -1;
    bool isAbleToKick = false;
    bool isGrounded = false;
    bool isEnoughStamina = false;
    bool isEnoughClose = false;
    engine::Ref<AnimationController> animationController;
    engine::Ref<Player> player;
};

/// The superhero landing: the animator plays the heavy landings and the player's landing handler is the superhero
/// one while the ability is owned.
class SuperLandingAbility {
public:
    static bool IsEnabled();
    static void SetEnabled(bool value, AnimationController& animationController);
    /// Sets the animator's "UseSuperheroLandings" alone.
    static void RunAbility(bool value, AnimationController& animationController);
};

}  // namespace game
