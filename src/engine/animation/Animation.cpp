/*
 * Holds the enabled animators without duplicates and gives each live one its pass per frame.
 */
#include "engine/animation/Animation.h"

#include "engine/animation/Animator.h"

namespace engine {

void Animation::Animate(float delta, float realDelta) {
    std::erase_if(animators, [](const Ref<Animator>& animator) { return !animator; });
    // Walks a copy, since a pass may enable or disable animators and so change the list under the
    // loop.
    for (const Ref<Animator>& animator : std::vector(animators)) {
        if (Animator* live = animator.Get()) Contain([&] { live->Animate(delta, realDelta); });
    }
}

void Animation::Add(Animator& animator) {
    if (std::find(animators.begin(), animators.end(), &animator) == animators.end()) animators.emplace_back(animator);
}

void Animation::Remove(Animator& animator) {
    std::erase_if(animators, [&](const Ref<Animator>& held) { return held == &animator; });
}

}  // namespace engine
