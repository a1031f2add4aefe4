#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Subsystem.h"

namespace engine {

class Animator;

/// Runs the enabled animators once a frame, after the routines, in the order they were enabled:
/// `App().State<Animation>()`.
class Animation : public Subsystem {
public:
    void Animate(float delta, float realDelta) override;

    void Add(Animator& animator);
    void Remove(Animator& animator);
    size_t Count() const { return animators.size(); }

private:
    std::vector<Ref<Animator>> animators;
};

}  // namespace engine
