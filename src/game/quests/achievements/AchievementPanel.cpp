/*
 * Closes the achievement toast in two ways, both registered under a name next to the animator
 * field: Resume leaves it a last moment on screen, Deactivate hides it at once.
 */
#include "game/quests/achievements/AchievementPanel.h"

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/ui/Canvas.h"

namespace game {

REGISTER_TYPE(AchievementPanel);

namespace {

constexpr const char* kOpen = "Open";

}  // namespace

void AchievementPanel::Describe(engine::Fields<AchievementPanel>& fields) {
    fields.Add("AchievementAnimator", &AchievementPanel::AchievementAnimator);
    fields.Operation("Resume", &AchievementPanel::Resume);
    fields.Operation("Deactivate", &AchievementPanel::Deactivate);
}

void AchievementPanel::Resume() {
    if (AchievementAnimator && AchievementAnimator->Controller) AchievementAnimator->SetBool(kOpen, false);
    // Still above 0, so the toast counts as running, whereas Deactivate's 0 means stopped.
    timer = kClosingTime;
}

void AchievementPanel::Deactivate() {
    if (auto* group = Get<engine::CanvasGroup>()) group->Alpha = 0;
    if (AchievementAnimator && AchievementAnimator->Controller) AchievementAnimator->SetBool(kOpen, false);
    timer = 0;
}

}  // namespace game
