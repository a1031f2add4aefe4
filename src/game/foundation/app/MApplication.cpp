#include "game/foundation/app/MApplication.h"

#include "engine/scene/Application.h"

namespace game {

MApplication& MApplication::instance() {
    return engine::App().State<MApplication>();
}

std::string Constants::SceneName(Scenes scene) {
    switch (scene) {
        case Constants::Scenes::Menu: return "Menu";
        case Constants::Scenes::Game: return "Game";
        case Constants::Scenes::PerformanceDetecting: return "PerformanceDetecting";
    }
    return "Menu";
}

}  // namespace game
