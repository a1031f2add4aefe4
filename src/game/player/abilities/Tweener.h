#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

/// Moves or turns a transform over a fixed time, in physics steps.
class Tween {
public:
    using OnFinish = std::function<void()>;

    virtual ~Tween() = default;
    engine::Ref<engine::Object> Transform;
    float Time = 0;     ///< seconds
    float Timeout = 0;  ///< seconds so far
    OnFinish callback;

    /// Advances by `seconds`; whether it has reached its end.
    bool Step(float seconds);

protected:
    virtual void Apply(engine::Object& target, float t) = 0;
};

class TweenPos : public Tween {
public:
    engine::Vec3 StartPos = engine::kZero;
    engine::Vec3 TargetPos = engine::kZero;

protected:
    void Apply(engine::Object& target, float t) override;
};

class TweenRot : public Tween {
public:
    engine::Quat StartRot = engine::kIdentity;
    engine::Quat TargetRot = engine::kIdentity;

protected:
    void Apply(engine::Object& target, float t) override;
};

/// The scene's one tweener. Tweens of one transform are not merged: they run side by side in order of creation.
class Tweener : public engine::Component {
public:
    /// The scene's, made under the camera root when there is none.
    static Tweener& Instance();

    void MoveTo(engine::Object& trans, const engine::Vec3& targetPos, float time, Tween::OnFinish onFinish = {});
    void RotateTo(engine::Object& trans, const engine::Quat& rot, float time, Tween::OnFinish onFinish = {});
    size_t Count() const { return tweens.size(); }

    /// One pass over the tweens; finished ones call back and are dropped after it.
    void Advance(float seconds);

protected:
    void OnStep() override;

private:
    std::vector<std::unique_ptr<Tween>> tweens;
};

}  // namespace game
