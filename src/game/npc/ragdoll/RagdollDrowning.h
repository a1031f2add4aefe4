#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Rigidbody;
}

namespace game {

/// Floats a drowned body at the surface while the player can see it, and gives it back to its pool once he cannot.
class RagdollDrowning : public engine::Component {
public:
    static constexpr float FloatingForce = 1100;  ///< newtons a metre below the surface
    static constexpr float ClampVelocity = 0.5f;  ///< metres a second across, at most

    float waterHight = 0;

    static void Describe(engine::Fields<RagdollDrowning>& fields);

    /// Starts floating the body whose hips are `hips` at the surface height `hight`; the hips stop at once.
    void Init(engine::Object& hips, float hight);
    bool IsInit() const { return isInit; }

private:
    void OnDisable() override { isInit = false; }
    void OnStep() override;

    engine::Ref<engine::Rigidbody> hips;
    bool isInit = false;
};

/// Marks a ragdoll's root: explosions push it, and the kick finds its bodies.
class RagdollMark : public engine::Component {};

}  // namespace game
