#pragma once

#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/combat/Defence.h"
#include "game/combat/combos/ComboManager.h"

namespace engine {
class ParticleSystem;
class TrailRenderer;
}  // namespace engine

namespace game {

class AnimationController;
class Player;
class Weapon;

/// When a timed effect started `duration` seconds long at `now` ends: a stackable one adds to the time it was
/// going to stop (`now` when none), any other starts over.
double BuffStopTime(double now, std::optional<double> currentStop, float duration, bool stackable);

/// A visual that goes with a buff: timing only here; the particle kinds play and stop their systems.
class BaseFX : public engine::Component {
public:
    bool DebugLog = false;
    float EffectDuration = 5;
    bool StackableDuration = false;

    static void Describe(engine::Fields<BaseFX>& fields);

    virtual void StartEffect();
    virtual void StopEffect();
    virtual void ActivateFX() {}
    virtual void DeactivateFX() {}
    bool IsActive() const { return effectIsActive; }

protected:
    void OnStep() override;

    bool effectIsActive = false;
    std::optional<double> timeToStop;
};

/// Shows a list of objects while active.
class BaseGameObjectsVFX : public BaseFX {
public:
    std::vector<engine::Ref<engine::Object>> Objects;

    static void Describe(engine::Fields<BaseGameObjectsVFX>& fields);

    void StartEffect() override;
    void StopEffect() override;
    void ActivateFX() override;
    void DeactivateFX() override;
};

/// Plays its particle systems while active.
class BaseParticlesVFX : public BaseFX {
public:
    std::vector<engine::Ref<engine::ParticleSystem>> ParticleEffects;

    static void Describe(engine::Fields<BaseParticlesVFX>& fields);

    void StartEffect() override;
    void StopEffect() override;
    void ActivateFX() override;
    void DeactivateFX() override;
};

/// As its base, and one particle from each one-shot system as it starts.
class BaseComboVFX : public BaseParticlesVFX {
public:
    std::vector<engine::Ref<engine::ParticleSystem>> OneshotParticles;

    static void Describe(engine::Fields<BaseComboVFX>& fields);

    void ActivateFX() override;
};

/// As its base, and trails shown while active: streaks that follow whatever they hang from.
class TrailedComboVFX : public BaseComboVFX {
public:
    std::vector<engine::Ref<engine::TrailRenderer>> Trails;

    static void Describe(engine::Fields<TrailedComboVFX>& fields);

    void ActivateFX() override;
    void DeactivateFX() override;
};

/// Moves itself under the combo manager's object as its scene starts, so combo effects placed anywhere in a scene go
/// with the manager.
class CombosPlaceholder : public engine::Component {
public:
    static void Describe(engine::Fields<CombosPlaceholder>&) {}

private:
    /// Once every object of the scene is made, the manager among them.
    void OnStart() override;
};

/// A stackable timed effect with an optional visual.
class BaseBuff : public engine::Component {
public:
    bool DebugLog = false;
    int MaxStacks = 1;
    float EffectDuration = 5;  ///< seconds; 0 lasts until stopped
    bool StackableDuration = false;
    engine::Ref<BaseFX> VFX;

    static void Describe(engine::Fields<BaseBuff>& fields);

    virtual void StartEffect();
    virtual void StopEffect();
    bool IsActive() const { return effectIsActive; }

protected:
    void OnStart() override;
    void OnStep() override;
    virtual void AddStackEffect() {}
    virtual void ClearStacksEffects() {}

    bool effectIsActive = false;
    std::optional<double> timeToStop;
    int currStacks = 0;
};

/// A buff a combo sets off.
class BaseComboEffect : public BaseBuff {
public:
    bool MultAsStackCount = false;
    bool IsFinisher = false;

    static void Describe(engine::Fields<BaseComboEffect>& fields);

    using BaseBuff::StartEffect;
    using BaseBuff::StopEffect;
    virtual void StartEffect(const ComboInfo& info);
    virtual void StopEffect(const ComboInfo& /*info*/) { StopEffect(); }
};

/// The linked weapon's damage grows by a share a stack.
class DamageBurstCombo : public BaseComboEffect {
public:
    float DamagePercentPerStack = 10;
    engine::Ref<Weapon> Target;  ///< set by the controller

    static void Describe(engine::Fields<DamageBurstCombo>& fields);

protected:
    void AddStackEffect() override;
    void ClearStacksEffects() override;

private:
    std::optional<float> baseDamage;
};

/// The player runs, flies and climbs faster by a share a stack, from the speeds he had when it first started.
class SpeedBurstCombo : public BaseComboEffect {
public:
    float SpeedPercentPerStack = 10;

    static void Describe(engine::Fields<SpeedBurstCombo>& fields);

protected:
    void AddStackEffect() override;
    void ClearStacksEffects() override;

private:
    struct Speeds {
        engine::Vec2 Mults;
        float Air = 0;
        float Climbing = 0;
    };
    /// Gives the body it sped up its own speeds back.
    void Restore();

    std::optional<Speeds> base;
    engine::Ref<AnimationController> changed;  ///< the body's motor the speeds were raised on
};

/// The player's defence grows by `DefencePerStack` a stack; the defence he had when it first started comes back.
class DefenceBurstCombo : public BaseComboEffect {
public:
    game::Defence DefencePerStack;

    static void Describe(engine::Fields<DefenceBurstCombo>& fields);

protected:
    void AddStackEffect() override;
    void ClearStacksEffects() override;

private:
    void Restore();

    std::optional<game::Defence> base;
    engine::Ref<Player> changed;  ///< the body whose defence was raised
};

/// The player's body is spared falls and blasts while it lasts; it gives back exactly the holds it took.
class ImuneToFallCombo : public BaseComboEffect {
public:
    bool CollisionInvul = true;
    bool ExplosionInvul = true;

    static void Describe(engine::Fields<ImuneToFallCombo>& fields);

    int HeldCollision() const { return heldCollision; }

protected:
    void AddStackEffect() override;
    void ClearStacksEffects() override;

private:
    void Release();

    int heldCollision = 0;
    int heldExplosion = 0;
    engine::Ref<Player> held;  ///< the body the holds were taken on
};

/// Extra experience for the last victim, at once.
class ExperienceBurstCombo : public BaseComboEffect {
public:
    float PerKillExpMult = 0.05f;
    float MaxAdditionalExpMult = 1;

    static void Describe(engine::Fields<ExperienceBurstCombo>& fields);

    void StartEffect(const ComboInfo& info) override;
    void StopEffect(const ComboInfo& /*info*/) override {}
};

/// Health for the player, at once.
class HPRegenCombo : public BaseComboEffect {
public:
    float PerKillHPRegen = 0.05f;
    float MaxAdditionalHPRegen = 0.5f;

    static void Describe(engine::Fields<HPRegenCombo>& fields);

    void StartEffect(const ComboInfo& info) override;
    void StopEffect(const ComboInfo& /*info*/) override {}
};

/// Only the stacks, timer and visual.
class EnrageCombo : public BaseComboEffect {
public:
    static void Describe(engine::Fields<EnrageCombo>&) {}
};

/// The share of a kill's experience a combo adds, and of maximum health it heals: per kill, up to a ceiling.
float ComboShare(float perKill, int comboMultiplier, float maximum);

/// The buffs a combo count sets off.
struct ComboEffectTrigger {
    int ComboTriggerMultiplier = 1;
    std::vector<engine::Ref<BaseComboEffect>> ComboEffects;

    static void Describe(engine::Fields<ComboEffectTrigger>& fields);
};

/// Beside a special weapon (or alone), turns combo counts into timed buffs.
class SpecialWeaponComboController : public engine::Component {
public:
    bool DebugLog = false;
    bool WeaponDependent = true;
    engine::Ref<Weapon> LinkedWeapon;
    std::vector<ComboEffectTrigger> comboEffectTriggers;

    static void Describe(engine::Fields<SpecialWeaponComboController>& fields);

    void OnCombo(const ComboInfo& info);
    void StopAllEffects();
    void DisallowCombo(float cooldown);
    void OnPlayerDie(float deathTime);
    void OnPlayerEnterVehicle(bool isIn);

private:
    void OnStart() override;
    void OnDestroy() override;
    void OnFrame() override;
    /// Listens for the body in play getting into or out of any vehicle, following a body taken over.
    void WatchBody();

    bool comboAllowed = true;
    std::optional<double> stopCDTime;
    engine::Ref<Player> watched;
};

}  // namespace game
