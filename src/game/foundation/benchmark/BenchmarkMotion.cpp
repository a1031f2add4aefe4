#include "game/foundation/benchmark/BenchmarkMotion.h"

#include "engine/animation/Animator.h"
#include "engine/scene/World.h"

namespace game {

REGISTER_TYPE(BenchmarkFlyby);
REGISTER_TYPE(BenchmarkWalker);

void BenchmarkFlyby::Describe(engine::Fields<BenchmarkFlyby>& fields) {
    fields.Add("Velocity", &BenchmarkFlyby::Velocity);
    fields.Add("TurnRate", &BenchmarkFlyby::TurnRate);
    fields.Add("LoopSeconds", &BenchmarkFlyby::LoopSeconds);
}

void BenchmarkFlyby::OnFrame() {
    const float delta = World().Time().Delta();
    if (!started) {
        started = true;
        startPosition = Owner().Position();
        startRotation = Rotation();
    }
    glided += delta;
    if (LoopSeconds > 0 && glided >= LoopSeconds) {
        glided = 0;
        Owner().SetPosition(startPosition);
        Owner().SetRotation(startRotation);
        return;
    }
    Owner().Translate(Velocity * delta);
    Owner().SetRotation(engine::Euler({0, TurnRate * delta, 0}) * Rotation());
}

void BenchmarkWalker::Describe(engine::Fields<BenchmarkWalker>& fields) {
    fields.Add("Speed", &BenchmarkWalker::Speed);
    fields.Add("Forward", &BenchmarkWalker::Forward);
}

void BenchmarkWalker::OnFrame() {
    if (auto* animator = Owner().FindInChildren<engine::Animator>()) animator->SetFloat("Forward", Forward);
    Owner().Translate(Owner().Forward() * (Speed * World().Time().Delta()));
}

}  // namespace game
