/*
 * Makes the carried state on first use, looking for an existing one first so that the keep-awake
 * request is not repeated.
 */
#include "game/foundation/app/MApplication.h"

#include "engine/scene/Application.h"

namespace game {

MApplication& MApplication::instance() {
    engine::Application& app = engine::App();
    if (MApplication* made = app.FindState<MApplication>()) return *made;
    app.Platform().Device->KeepScreenAwake(true);
    return app.State<MApplication>();
}

}  // namespace game
