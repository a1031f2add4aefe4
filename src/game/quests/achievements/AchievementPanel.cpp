#include "game/quests/achievements/AchievementPanel.h"

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"

namespace game {

REGISTER_TYPE(AchievementPanel);

namespace {

constexpr const char* kOpen = "Open";

}  // namespace

void AchievementPanel::Describe(engine::Fields<AchievementPanel>& fields) {
    fields.Add("AchievementAnimator", &AchievementPanel::AchievementAnimator);
    fields.Operation("Resume", &AchievementPanel::Resume);
}

void AchievementPanel::Resume() {
    if (AchievementAnimator && AchievementAnimator->Controller) AchievementAnimator->SetBool(kOpen, false);
    timer = kClosingTime;
}

}  // namespace game
