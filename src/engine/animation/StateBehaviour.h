#pragma once

#include <string>

#include "engine/core/Fields.h"

namespace engine {

class Animator;

/// What a behaviour learns of the state it sits on.
struct AnimatorStateInfo {
    const std::string* Name = nullptr;
    const std::string* Tag = nullptr;
    /// Counts loops: 2.5 is half way through the third.
    float NormalisedTime = 0;
    float Length = 0;  ///< seconds of one loop at speed 1
    float Speed = 1;   ///< with its parameter
    bool Loop = false;
};

/// Code that runs with an animator state, listed under the state's `behaviours` in content with its fields. Each
/// animator has copies of its own. Enter runs as the transition into the state starts, update once in each animation
/// pass while the state plays or fades in or out, and exit as the transition out of it ends.
class StateBehaviour : public Tracked {
public:
    static void Describe(Fields<StateBehaviour>&) {}

    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
};

}  // namespace engine
