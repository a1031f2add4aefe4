#pragma once

#include <gmock/gmock.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/scene/Camera.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/camera/CameraManager.h"
#include "game/camera/MultiCamera.h"
#include "game/camera/collision/CameraCollision.h"
#include "game/camera/effects/EffectManager.h"
#include "game/input/GameInput.h"
#include "game/input/InputManager.h"

namespace game {

/// A camera rig made in code, as content makes it, and a target for it: the input slots, a director with its stack
/// of one camera, the collision and its table, the modes that a test adds, and an effect manager. Without content,
/// every table holds its built-in values.
class CameraRig : public testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    CameraRig() : app(engine::ApplicationSettings{}) {
        app.Input().SetScreenSize({1280, 720});
        root = &app.World().Create("GameCamera");
        root->SetActive(false);
        engine::Object& input = root->AddChild("CameraInput");
        input.Add<ThirdPersonInput>();
        input.Add<InputManager>();
        directorObject = &root->AddChild("Director");
        engine::Object& eye = directorObject->AddChild("Near");
        eye.Tag = "MainCamera";
        camera = &eye.Add<engine::Camera>();
        stack = &directorObject->Add<MultiCamera>();
        stack->engineCameras = {camera};
        director = &directorObject->Add<CameraManager>();
        director->CameraStack = stack;
        directorObject->Add<CollisionConfig>();
        collision = &directorObject->Add<CameraCollision>();
        effects = &root->AddChild("Effects").Add<EffectManager>();
        target = &app.World().Create("Target");
        target->Tag = "Player";
        director->CameraTarget = target;
    }

    /// A mode on its own object under the root, with its table.
    template <class Mode, class Table = void>
    Mode& AddMode(const std::string& name) {
        engine::Object& object = root->AddChild(name);
        if constexpr (!std::is_void_v<Table>) object.Add<Table>();
        return object.Add<Mode>();
    }

    /// Brings the rig to life, starting in `first`.
    void Start(CameraMode* first) {
        director->ActivateModeOnStart = first;
        root->SetActive(true);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) app.World().Frame(kFrame);
    }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }

    /// A solid box in the world.
    engine::Object& Box(const engine::Vec3& at, const engine::Vec3& size, const std::string& name = "Box") {
        engine::Object& box = app.World().Create(name);
        box.SetPosition(at);
        box.Add<engine::BoxCollider>().SetSize(size);
        return box;
    }

    engine::Application app;
    engine::Object* root = nullptr;
    engine::Object* directorObject = nullptr;
    engine::Camera* camera = nullptr;
    MultiCamera* stack = nullptr;
    CameraManager* director = nullptr;
    CameraCollision* collision = nullptr;
    EffectManager* effects = nullptr;
    engine::Object* target = nullptr;
};

}  // namespace game
