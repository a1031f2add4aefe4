/*
 * Runs timed moves and turns of scene objects. MoveTo and RotateTo queue a tween that starts from
 * the object's present pose, and OnStep advances the queue by the step's time through Advance,
 * which calls back the finished ones.
 */
#include "game/player/abilities/Tweener.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/scene/World.h"
#include "game/input/CameraInstance.h"

namespace game {

REGISTER_TYPE(Tweener);

bool Tween::Step(float seconds) {
    Timeout += seconds;
    // Clamped, so a late step lands exactly on the target: 1.9 s into a 2 s tween, a 0.2 s step
    // gives 1, not 1.05. A time of zero goes straight to the end on the first pass.
    const float t = Time > 0 ? engine::Clamp01(Timeout / Time) : 1;
    // With its object gone, a tween still runs out its time and calls back.
    if (engine::Object* target = Transform.Get()) Apply(*target, t);
    return Timeout >= Time;
}

void TweenPos::Apply(engine::Object& target, float t) {
    target.SetPosition(engine::Lerp(StartPos, TargetPos, t));
}

void TweenRot::Apply(engine::Object& target, float t) {
    target.SetRotation(engine::Slerp(StartRot, TargetRot, t));
}

Tweener& Tweener::Instance() {
    return CameraInstance::CreateInstance<Tweener>("Tweener");
}

void Tweener::MoveTo(engine::Object& trans, const engine::Vec3& targetPos, float time, Tween::OnFinish onFinish) {
    auto tween = std::make_unique<TweenPos>();
    tween->Transform = trans;
    tween->Time = time;
    tween->callback = std::move(onFinish);
    tween->StartPos = trans.Position();
    tween->TargetPos = targetPos;
    tweens.push_back(std::move(tween));
}

void Tweener::RotateTo(engine::Object& trans, const engine::Quat& rot, float time, Tween::OnFinish onFinish) {
    auto tween = std::make_unique<TweenRot>();
    tween->Transform = trans;
    tween->Time = time;
    tween->callback = std::move(onFinish);
    tween->StartRot = trans.Rotation();
    tween->TargetRot = rot;
    tweens.push_back(std::move(tween));
}

void Tweener::Advance(float seconds) {
    // Callbacks may start new tweens; those wait for the next pass.
    std::vector<std::unique_ptr<Tween>> running;
    running.swap(tweens);
    std::vector<std::unique_ptr<Tween>> finished;
    for (auto& tween : running) {
        if (tween->Step(seconds)) {
            finished.push_back(std::move(tween));
        } else {
            tweens.push_back(std::move(tween));
        }
    }
    // Called only once the unfinished tweens are back in the list, so a tween started here queues
    // behind them.
    for (auto& tween : finished) {
        if (tween->callback) tween->callback();
    }
}

void Tweener::OnStep() {
    Advance(World().Time().Delta());
}

}  // namespace game
