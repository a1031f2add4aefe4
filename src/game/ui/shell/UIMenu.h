#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Animator;
}

namespace game {

class LoadSceneController;
class MenuPanelManager;

/// The menu's commands that ask first: a new game and leaving.
class UIMenu : public engine::Component {
public:
    engine::Ref<MenuPanelManager> PanelManager;
    engine::Ref<LoadSceneController> SceneController;  ///< set to load the game scene
    engine::Ref<engine::Animator> LoadingPanel;

    static void Describe(engine::Fields<UIMenu>& fields);

    /// On yes: the progress is cleared, the loading panel opens and the game scene loads.
    void StartNewGame();
    /// On yes: the game ends.
    void CloseApplication();
};

/// Prepares the menu when it wakes, before its panels open: time runs again, and a menu asked to open on the level
/// list does so once.
class MenuPreSetter : public engine::Component {
public:
    engine::Ref<MenuPanelManager> PanelManager;
    engine::Ref<engine::Animator> LevelsPanel;

    static void Describe(engine::Fields<MenuPreSetter>& fields);

private:
    void OnCreate() override;
};

}  // namespace game
