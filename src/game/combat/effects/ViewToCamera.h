#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

/// Keeps its object (a sprite, a sign, a glow) turned to the camera, after every frame once the camera has moved.
class ViewToCamera : public engine::Component {
public:
    engine::Ref<engine::Object> cameraTransform;  ///< the main camera's when unset

    static void Describe(engine::Fields<ViewToCamera>& fields);

private:
    void OnAfterFrame() override;
};

}  // namespace game
