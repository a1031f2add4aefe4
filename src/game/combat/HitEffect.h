#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class ParticleSystem;
}

namespace game {

/// A scene-wide emitter of hit particles: each hit moves its systems to the point and emits there.
class BaseHitEffect : public engine::Component {
public:
    std::vector<engine::Ref<engine::ParticleSystem>> m_Particles;
    int countEmit = 1;

    static void Describe(engine::Fields<BaseHitEffect>& fields);

    void Emit(const engine::Vec3& at);
};

/// Blood where a body is hit.
class BloodHitEffect : public BaseHitEffect {
public:
    /// The scene's, or null.
    static BloodHitEffect* Instance();

private:
    void OnCreate() override;
    void OnDestroy() override;
};

/// Sparks where metal is hit.
class SparksHitEffect : public BaseHitEffect {
public:
    static SparksHitEffect* Instance();

private:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace game
