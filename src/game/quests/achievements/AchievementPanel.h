#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
}  // namespace engine

namespace game {

/// The game screen's achievement toast: a strip that opens while progress is made and closes a little after. Its
/// animator's bool "Open" opens and closes it.
class AchievementPanel : public engine::Component {
public:
    engine::Ref<engine::Animator> AchievementAnimator;  ///< may be absent

    static void Describe(engine::Fields<AchievementPanel>& fields);

    /// As the game goes on after a pause: the toast closes and its display time all but runs out.
    void Resume();
    /// Hides the toast at once (the player died): transparent, closed, its time over. Opening shows it again.
    void Deactivate();

    /// Seconds the toast has left on screen; not running at 0 or less.
    float Timer() const { return timer; }

private:
    static constexpr float kClosingTime = 0.01f;  ///< seconds: gone in the next frame

    float timer = 0;
};

}  // namespace game
