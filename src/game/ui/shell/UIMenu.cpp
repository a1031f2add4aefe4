/*
 * Carries out the menu's two confirmed commands and sets the menu up as its scene wakes. Each
 * command shows the shared yes/no dialog and does its work in the callback, through the panel
 * manager. The setter hands the manager its first panel, which therefore has to happen before the
 * manager opens it.
 */
#include "game/ui/shell/UIMenu.h"

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/scene/World.h"
#include "game/foundation/app/LoadSceneController.h"
#include "game/foundation/app/MApplication.h"
#include "game/ui/panels/UniversalYesNoPanel.h"
#include "game/ui/shell/MenuPanelManager.h"

namespace game {

REGISTER_TYPE(UIMenu);
REGISTER_TYPE(MenuPreSetter);

void UIMenu::Describe(engine::Fields<UIMenu>& fields) {
    fields.Add("PanelManager", &UIMenu::PanelManager);
    fields.Add("SceneController", &UIMenu::SceneController);
    fields.Add("LoadingPanel", &UIMenu::LoadingPanel);
    fields.Operation("StartNewGame", &UIMenu::StartNewGame);
    fields.Operation("CloseApplication", &UIMenu::CloseApplication);
}

void UIMenu::StartNewGame() {
    UniversalYesNoPanel* dialog = UniversalYesNoPanel::Instance();
    // With no dialog to ask through, the saves are left alone.
    if (!dialog) return;
    const engine::Ref<UIMenu> self(this);
    dialog->DisplayOffer(
        "START A NEW GAME?", "All progress will be lost.",
        [self] {
            // Without a manager the saves cannot be cleared, so the whole command is dropped and
            // no game loads over the old progress.
            if (!self || !self->PanelManager) return;
            // The saves go before the load starts, so the new scene does not begin from the old
            // progress.
            self->PanelManager->ResetSaves();
            self->PanelManager->OpenPanel(self->LoadingPanel.Get());
            if (self->SceneController) self->SceneController->Load();
        },
        false, {}, false);
}

void UIMenu::CloseApplication() {
    UniversalYesNoPanel* dialog = UniversalYesNoPanel::Instance();
    if (!dialog) return;
    const engine::Ref<UIMenu> self(this);
    dialog->DisplayOffer(
        "EXIT GAME", "Are you sure?",
        [self] {
            if (self && self->PanelManager) self->PanelManager->ExitApplication();
        },
        false, {}, false);
}

void MenuPreSetter::Describe(engine::Fields<MenuPreSetter>& fields) {
    // The field's name in the content differs from the member's; renaming the string would lose
    // the content's setting.
    fields.Add("MenuPanelManager", &MenuPreSetter::PanelManager);
    fields.Add("LevelsPanel", &MenuPreSetter::LevelsPanel);
}

void MenuPreSetter::OnCreate() {
    // The time scale outlives a scene, and the game may have been left while paused.
    World().Time().SetScale(1);
    MApplication& application = MApplication::instance();
    if (application.MenuState() != Constants::MenuState::Levels) return;
    if (PanelManager) PanelManager->FirstOpen = LevelsPanel;
    // The request is used up here, even with no manager set; otherwise each later menu would open
    // on the level list too.
    application.SetMenuState(Constants::MenuState::None);
}

}  // namespace game
