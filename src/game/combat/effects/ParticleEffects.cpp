/*
 * Runs particle and speed-line effects from component callbacks, with the timing kept in plain
 * countdowns. The timed effects refill their countdowns on enable, so an object switched on again
 * runs its full time. Event-driven effects gather their systems at start, stop them, and only then
 * subscribe to the hero's events; on destruction they stop and unsubscribe. The speed lines hold
 * no subscription: they read the hero's velocity each frame and place themselves from it.
 */
#include "game/combat/effects/ParticleEffects.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/effects/ParticleSystem.h"
#include "engine/render/scene/Camera.h"
#include "engine/scene/World.h"
#include "game/foundation/app/GameManager.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"

namespace game {
namespace {

constexpr float kPausedScale = 0.01f;  ///< a time scale below this is a paused game

}  // namespace

REGISTER_TYPE(FadeOutParticles);
REGISTER_TYPE(EmitOnEnable);
REGISTER_TYPE(DelayedDisableObject);
REGISTER_TYPE(UnscaledTimeParticle);
REGISTER_TYPE(TriggerableVFX);
REGISTER_TYPE(VFXTriggerableOnFly);
REGISTER_TYPE(SpeedEffect);

void FadeOutParticles::Describe(engine::Fields<FadeOutParticles>& fields) {
    fields.Add("DelayBeforeFade", &FadeOutParticles::DelayBeforeFade);
    fields.Add("StartedFadeProgress", &FadeOutParticles::StartedFadeProgress);
}

void FadeOutParticles::OnCreate() {
    emitter = Get<engine::ParticleSystem>();
}

// Both countdowns are refilled here and not in OnCreate, so each enabling repeats the whole
// sequence. The emitter found in OnCreate has to be there already.
void FadeOutParticles::OnEnable() {
    delayTimer = DelayBeforeFade;
    fadeOutProgress = StartedFadeProgress;
    if (emitter) emitter->Emit(1);
}

// The two countdowns run one after the other: with a delay of 0.5 and a fade of 1 the emitter
// stops about 1.5 s after enabling. The fade changes no colour or size; it is only further waiting
// before Stop.
void FadeOutParticles::OnFrame() {
    if (!emitter || !emitter->IsEmitting()) return;
    const float dt = World().Time().Delta();
    if (delayTimer > 0) {
        delayTimer -= dt;
        // A frame that uses up the delay leaves the fade untouched, and its overshoot is not
        // carried over.
        return;
    }
    fadeOutProgress -= dt;
    if (fadeOutProgress <= 0) emitter->Stop();
}

void EmitOnEnable::OnEnable() {
    // Looked up at the first enabling and kept for later ones.
    if (!emitter) emitter = Get<engine::ParticleSystem>();
    if (emitter) emitter->Emit(1);
}

void EmitOnEnable::OnDisable() {
    if (emitter) emitter->Stop();
}

void DelayedDisableObject::Describe(engine::Fields<DelayedDisableObject>& fields) {
    fields.Add("Delay", &DelayedDisableObject::Delay);
}

void DelayedDisableObject::OnEnable() {
    delayTimer = Delay;
}

void DelayedDisableObject::OnFrame() {
    delayTimer -= World().Time().Delta();
    // A delay of zero or less switches the object off on its first frame.
    if (delayTimer <= 0) Owner().SetActive(false);
}

void UnscaledTimeParticle::OnEnable() {
    m_ParticleSystem = Get<engine::ParticleSystem>();
}

// Steps the systems by real seconds, and only below the paused scale; at 0.01 or more it adds
// nothing. The system on this object is just the condition for running: those found among its
// children are simulated too.
void UnscaledTimeParticle::OnFrame() {
    if (!m_ParticleSystem || World().Time().Scale() >= kPausedScale) return;
    const float seconds = World().Time().RealDelta();
    for (engine::ParticleSystem* system : Owner().FindAllInChildren<engine::ParticleSystem>())
        system->Simulate(seconds);
}

void TriggerableVFX::Describe(engine::Fields<TriggerableVFX>& fields) {
    fields.Add("ShowDebug", &TriggerableVFX::ShowDebug);
}

void TriggerableVFX::OnStart() {
    for (engine::ParticleSystem* system : Owner().FindAllInChildren<engine::ParticleSystem>(true)) {
        ParticleSystems.emplace_back(system);
    }
    // The systems must be collected first, since StopVFX walks that list. It must also come before
    // SetTriggerEvent, which may start the effect at once and would be undone by a later stop.
    StopVFX();
    SetTriggerEvent();
}

void TriggerableVFX::OnDestroy() {
    StopVFX();
    UnsetTriggerEvent();
}

void TriggerableVFX::StartVFX() {
    if (ShowDebug && GameManager::ShowDebugs()) engine::LogInfo("We are starting..");
    for (const auto& system : ParticleSystems) {
        if (system) system->Play();
    }
    playing = true;
}

void TriggerableVFX::StopVFX() {
    if (ShowDebug && GameManager::ShowDebugs()) engine::LogInfo("Stop this shit!");
    for (const auto& system : ParticleSystems) {
        if (system) system->Stop();
    }
    playing = false;
}

void VFXTriggerableOnFly::SetTriggerEvent() {
    PlayerManager* manager = PlayerManager::Instance();
    // An effect that starts before the manager has adopted the body asks it to do so now.
    if (manager) manager->GetDefaultHelper();
    Player* player = manager ? manager->DefaultPlayer.Get() : nullptr;
    AnimationController* motor = manager ? manager->DefaulAnimationController() : nullptr;
    // A hero already in the air may have raised the start event before this effect subscribed, so
    // his state is asked for directly.
    if (player && player->IsFlying()) StartVFX();
    if (motor) {
        motor->StartSuperFlyEvent.Add(this, &VFXTriggerableOnFly::StartVFX);
        motor->StopSuperFlyEvent.Add(this, &VFXTriggerableOnFly::StopVFX);
    }
    if (player) {
        // Disabling and enabling the player both stop the effect; after either, it plays again at
        // the next StartSuperFlyEvent.
        player->PlayerDisableEvent.Add(this, &VFXTriggerableOnFly::StopVFX);
        player->PlayerEnableEvent.Add(this, &VFXTriggerableOnFly::StopVFX);
    }
}

void VFXTriggerableOnFly::UnsetTriggerEvent() {
    PlayerManager* manager = PlayerManager::Instance();
    if (!manager) return;
    if (AnimationController* motor = manager->DefaulAnimationController()) {
        motor->StartSuperFlyEvent.RemoveAll(this);
        motor->StopSuperFlyEvent.RemoveAll(this);
    }
    if (Player* player = manager->DefaultPlayer.Get()) {
        player->PlayerDisableEvent.RemoveAll(this);
        player->PlayerEnableEvent.RemoveAll(this);
    }
}

// The share is linear in the squared speed, and clamping holds the depth between the two ends.
// With speeds 5 and 20 and depths -8 and -4, a speed of 10 gives (100 - 25) / (400 - 25) = 0.2, so
// -7.2. The two speeds must differ, as the gap between their squares is the divisor.
float SpeedLineDepth(float speedSquared, float enableSpeed, float maxSpeed, float minZ, float maxZ) {
    const float enable = enableSpeed * enableSpeed;
    const float full = maxSpeed * maxSpeed;
    const float share = (engine::Clamp(speedSquared, enable, full) - enable) / (full - enable);
    return engine::Lerp(minZ, maxZ, share);
}

void SpeedEffect::Describe(engine::Fields<SpeedEffect>& fields) {
    fields.Add("m_SpeedEffectCamera", &SpeedEffect::m_SpeedEffectCamera);
    fields.Add("m_RootLines", &SpeedEffect::m_RootLines);
    fields.Add("lines", &SpeedEffect::lines);
    fields.Add("minZPos", &SpeedEffect::minZPos);
    fields.Add("maxZPos", &SpeedEffect::maxZPos);
    fields.Add("lineLocalZPos", &SpeedEffect::lineLocalZPos);
    fields.Add("deltaZ", &SpeedEffect::deltaZ);
    fields.Add("deltaRot", &SpeedEffect::deltaRot);
    fields.Add("velocityForMaxEffect", &SpeedEffect::velocityForMaxEffect);
    fields.Add("velocityForEnableEffect", &SpeedEffect::velocityForEnableEffect);
}

void SpeedEffect::OnFrame() {
    PlayerManager* manager = PlayerManager::Instance();
    Player* player = manager ? manager->Player.Get() : nullptr;
    const engine::Rigidbody* body = player ? player->MainRigidbody() : nullptr;
    const float speedSquared = body ? engine::SqrLength(body->Velocity()) : 0;
    // The body test comes first because it also proves that player is not null. The comparison is
    // strict: at exactly the enabling speed the lines stay hidden.
    showing =
        body && player->Owner().ActiveInHierarchy() && speedSquared > velocityForEnableEffect * velocityForEnableEffect;
    if (m_RootLines) m_RootLines->SetActive(showing);
    if (m_SpeedEffectCamera) m_SpeedEffectCamera->SetEnabled(showing);
    if (!showing || !m_RootLines) return;
    engine::Object& root = *m_RootLines;
    const engine::Vec3 at = root.LocalPosition();
    root.SetLocalPosition(
        {at.x, at.y, SpeedLineDepth(speedSquared, velocityForEnableEffect, velocityForMaxEffect, minZPos, maxZPos)});
    const engine::Vec3 facing = root.Parent() ? root.Parent()->Forward() : engine::Vec3{0, 0, 1};
    // The roll starts from the parent's rotation each frame, not from the root's last one, so the
    // random angles never add up.
    root.SetRotation(engine::AngleAxis(random.Range(-deltaRot, deltaRot), facing) *
                     (root.Parent() ? root.Parent()->Rotation() : engine::kIdentity));
    for (const auto& line : lines) {
        if (!line) continue;
        const engine::Vec3 local = line->LocalPosition();
        // Offset from lineLocalZPos and not from the current depth, so a line stays within 9.5 to
        // 10.5 at the default values and cannot drift.
        line->SetLocalPosition({local.x, local.y, lineLocalZPos + random.Range(-deltaZ, deltaZ)});
    }
}

}  // namespace game
