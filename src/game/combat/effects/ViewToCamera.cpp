#include "game/combat/effects/ViewToCamera.h"

#include "engine/core/Math.h"
#include "engine/render/scene/Camera.h"

namespace game {

REGISTER_TYPE(ViewToCamera);

void ViewToCamera::Describe(engine::Fields<ViewToCamera>& fields) {
    fields.Add("cameraTransform", &ViewToCamera::cameraTransform);
}

void ViewToCamera::OnAfterFrame() {
    if (!cameraTransform) {
        engine::Camera* camera = engine::Camera::Main();
        if (!camera) return;
        cameraTransform = &camera->Owner();
    }
    // Its front faces the camera: its forward runs from the camera to it, as the camera's own view does.
    const engine::Vec3 away = Position() - cameraTransform->Position();
    if (engine::SqrLength(away) > 0) SetRotation(engine::LookRotation(engine::Normalized(away)));
}

}  // namespace game
