/*
 * Moves the benchmark's camera and its walkers, frame by frame, by distances scaled with the
 * frame's time, so their speed does not depend on the frame rate. The camera keeps its first pose
 * to return to. A walker picks its spot once at the start, then goes straight on while its
 * animation calls for footsteps.
 */
#include "game/foundation/benchmark/BenchmarkMotion.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"

namespace game {

REGISTER_TYPE(BenchmarkFlyby);
REGISTER_TYPE(BenchmarkWalker);

namespace {

constexpr float kRoom = 0.9f;  ///< metres between two walkers' middles, for their shoulders
constexpr int kTries = 12;

}  // namespace

void BenchmarkFlyby::Describe(engine::Fields<BenchmarkFlyby>& fields) {
    fields.Add("Velocity", &BenchmarkFlyby::Velocity);
    fields.Add("TurnRate", &BenchmarkFlyby::TurnRate);
    fields.Add("LoopSeconds", &BenchmarkFlyby::LoopSeconds);
}

void BenchmarkFlyby::OnFrame() {
    const float delta = World().Time().Delta();
    // The pose is taken in the first frame, before any movement, as each later loop starts from
    // it.
    if (!started) {
        started = true;
        startPosition = Owner().Position();
        startRotation = Rotation();
    }
    glided += delta;
    // The frame that ends a loop only puts the camera back; what it ran over is dropped.
    if (LoopSeconds > 0 && glided >= LoopSeconds) {
        glided = 0;
        Owner().SetPosition(startPosition);
        Owner().SetRotation(startRotation);
        return;
    }
    Owner().Translate(Velocity * delta);
    // The turn changes the view alone: `Velocity` is in the world, so the path stays straight.
    Owner().SetRotation(engine::Euler({0, TurnRate * delta, 0}) * Rotation());
}

void BenchmarkWalker::Describe(engine::Fields<BenchmarkWalker>& fields) {
    fields.Add("Speed", &BenchmarkWalker::Speed);
    fields.Add("Forward", &BenchmarkWalker::Forward);
    fields.Add("Spread", &BenchmarkWalker::Spread);
    fields.Add("Sideways", &BenchmarkWalker::Sideways);
    fields.Add("Footsteps", &BenchmarkWalker::Footsteps);
    fields.Operation("Footstep", &BenchmarkWalker::Footstep);
}

void BenchmarkWalker::OnStart() {
    engine::Random& random = engine::App().Random();
    const engine::Vec3 place = Owner().Position();
    const std::vector<BenchmarkWalker*> others = World().FindAllOfType<BenchmarkWalker>();
    const auto clear = [&](const engine::Vec3& spot) {
        return std::ranges::none_of(others, [&](const BenchmarkWalker* other) {
            return other != this && engine::SqrDistance(other->Owner().Position(), spot) < kRoom * kRoom;
        });
    };
    // Those made at one place walk on side by side at one speed, so a spot clear at the start stays clear.
    engine::Vec3 spot = place;
    // If none of the tries finds a clear spot, the last one is kept, so walkers in a crowded place
    // may still overlap.
    for (int tries = 0; tries < kTries; ++tries) {
        spot =
            place + Owner().Forward() * random.Range(0.f, Spread) + Owner().Right() * random.Range(-Sideways, Sideways);
        if (clear(spot)) break;
    }
    Owner().SetPosition(spot);
}

void BenchmarkWalker::Footstep() {
    auto* audio = Get<engine::AudioSource>();
    if (!audio || Footsteps.empty()) return;
    // Wraps the turn before it is used: with 3 clips, 3 becomes 0. The check for an empty list
    // must come first, as a remainder by 0 is undefined. An empty entry is silent but still takes
    // its turn.
    nextStep %= Footsteps.size();
    if (const auto& clip = Footsteps[nextStep]) audio->PlayOneShot(clip);
    ++nextStep;
}

void BenchmarkWalker::OnFrame() {
    if (auto* animator = Owner().FindInChildren<engine::Animator>()) animator->SetFloat("Forward", Forward);
    Owner().Translate(Owner().Forward() * (Speed * World().Time().Delta()));
}

}  // namespace game
