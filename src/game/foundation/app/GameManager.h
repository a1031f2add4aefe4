#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "game/input/panels/ControlsType.h"

namespace game {

/// The scene's global flags.
class GameManager : public engine::Component {
public:
    bool IsTransformersGame = false;                ///< the transformer robots are part of this game
    std::vector<ControlsType> TransformationTypes;  ///< the control layouts a transformation may take

    static void Describe(engine::Fields<GameManager>& fields);

    /// The registered one; failing that, the first in the loaded scenes; else null.
    static GameManager* Instance();

    /// The global switch for extra debug lines in the log. It belongs to the application, not to a scene.
    static bool ShowDebugs();
    static void SetShowDebugs(bool show);

private:
    void OnCreate() override;
};

}  // namespace game
