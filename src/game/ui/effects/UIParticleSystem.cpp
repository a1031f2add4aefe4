/*
 * Emits interface images as particles from a fixed pool, using one routine for the emission and
 * one more for each particle in flight. The emitter turns real time into a number of launches and
 * walks round the pool; an inactive object marks a free particle. The flight routine activates its
 * object, moves and colours it each frame, and deactivates it at the end, which frees it for a
 * later launch.
 */
#include "game/ui/effects/UIParticleSystem.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"

namespace game {

REGISTER_TYPE(UIParticleSystem);

void UIParticleSystem::Describe(engine::Fields<UIParticleSystem>& fields) {
    fields.Add("Particle", &UIParticleSystem::Particle);
    fields.Add("Duration", &UIParticleSystem::Duration);
    fields.Add("Looping", &UIParticleSystem::Looping);
    fields.Add("Lifetime", &UIParticleSystem::Lifetime);
    fields.Add("Speed", &UIParticleSystem::Speed);
    fields.Add("Size", &UIParticleSystem::Size);
    fields.Add("Rotation", &UIParticleSystem::Rotation);
    fields.Add("PlayOnAwake", &UIParticleSystem::PlayOnAwake);
    fields.Add("Gravity", &UIParticleSystem::Gravity);
    fields.Add("EmissionsPerSecond", &UIParticleSystem::EmissionsPerSecond);
    fields.Add("EmissionDirection", &UIParticleSystem::EmissionDirection);
    fields.Add("EmissionAngle", &UIParticleSystem::EmissionAngle);
    fields.Add("ColorOverLifetime", &UIParticleSystem::ColorOverLifetime);
    fields.Add("SizeOverLifetime", &UIParticleSystem::SizeOverLifetime);
    fields.Add("SpeedOverLifetime", &UIParticleSystem::SpeedOverLifetime);
    fields.Operation("Play", &UIParticleSystem::Play);
    fields.Operation("Stop", &UIParticleSystem::Stop);
}

int UIParticleSystem::PoolSize(float lifetime, float emissionsPerSecond) {
    // A lifetime of 5 s at 10 a second gives 50 * 1.1 + 1, so 56 pictures: those in flight at
    // once, plus a reserve.
    return static_cast<int>(std::floor(lifetime * emissionsPerSecond * kPoolMargin + 1));
}

void UIParticleSystem::OnCreate() {
    // A pool that is already filled is kept, so the children are not made twice.
    if (pool.empty()) {
        const int size = PoolSize(Lifetime, EmissionsPerSecond);
        for (int i = 0; i < size; ++i) {
            engine::Object& particle = Owner().AddChild("Particle");
            particle.Add<engine::Rect>();
            auto& image = particle.Add<engine::Image>();
            image.Sprite = Particle;
            image.PointerTarget = false;
            particle.SetActive(false);
            pool.emplace_back(image);
        }
        ParticlePoolPointer = 0;
    }
    if (PlayOnAwake) Play();
}

void UIParticleSystem::Play() {
    IsPlaying = true;
    Start(Emitting());
}

void UIParticleSystem::Stop() {
    for (const auto& particle : pool) {
        if (particle) particle->Owner().SetActive(false);
    }
}

void UIParticleSystem::OnDisable() {
    Stop();
}

engine::Routine UIParticleSystem::Emitting() {
    Playtime = 0;
    float timer = 0;
    while (true) {
        // The wait comes before the check, so clearing IsPlaying ends the emission at the next end
        // of frame, before anything more is launched.
        co_await engine::EndOfFrame();
        if (!IsPlaying || (Playtime >= Duration && !Looping)) {
            IsPlaying = false;
            co_return;
        }
        const float elapsed = World().Time().RealDelta();
        Playtime += elapsed;
        timer += elapsed;
        // Worked out anew each frame, so a changed rate takes effect during play.
        const float interval = 1 / EmissionsPerSecond;
        // A long frame launches several: at 10 a second, 0.35 s gives three and leaves 0.05 s for
        // later. The check for an empty pool also guards the remainder below against division by
        // zero.
        while (timer > interval && !pool.empty()) {
            timer -= interval;
            ParticlePoolPointer = (ParticlePoolPointer + 1) % static_cast<int>(pool.size());
            // The pointer counts up while the index runs down from the end of the pool: with 56
            // pictures, pointer 1 takes index 54.
            const engine::Ref<engine::Image>& particle = pool[pool.size() - 1 - ParticlePoolPointer];
            // The interval is already spent here, so a launch that meets a busy picture is
            // dropped, not postponed.
            if (particle && !particle->Owner().ActiveSelf()) Start(Flying(particle));
        }
    }
}

engine::Routine UIParticleSystem::Flying(engine::Ref<engine::Image> particle) {
    engine::Object& object = particle->Owner();
    auto& rect = *object.Get<engine::Rect>();
    object.SetActive(true);
    rect.Position = {0, 0};
    object.SetLocalRotation(engine::kIdentity);
    const float half = EmissionAngle / 2;
    // An angle of 90 turns the direction by between -45 and 45 degrees.
    const float turn = engine::kDegToRad * (engine::App().Random().Range(-half, half));
    const engine::Vec2 direction =
        engine::Normalized(engine::Vec2(EmissionDirection.x * std::cos(turn) - EmissionDirection.y * std::sin(turn),
                                        EmissionDirection.x * std::sin(turn) + EmissionDirection.y * std::cos(turn)));
    float t = 0;
    while (t < Lifetime && particle) {
        co_await engine::EndOfFrame();
        // The picture may be gone after the wait, and the references to its object and rectangle
        // are only good while it exists.
        if (!particle) co_return;
        t += World().Time().RealDelta();
        const float p = t / Lifetime;
        rect.Position += engine::Vec2(0, Gravity * t) + direction * Speed * SpeedOverLifetime.Evaluate(p);
        const float scale = Size * SizeOverLifetime.Evaluate(p);
        object.SetLocalScale({scale, scale, scale});
        // Set from the whole age, not added up, so the angle after t seconds is Rotation * t.
        object.SetLocalRotation(engine::Euler({0, 0, Rotation * t}));
        particle->Colour = ColorOverLifetime.Evaluate(p);
    }
    if (particle) object.SetActive(false);
}

}  // namespace game
