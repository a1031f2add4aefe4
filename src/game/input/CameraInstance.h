#pragma once

#include <string>

#include "engine/scene/Application.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace game {

/// The camera rig's root object, "GameCamera", and the single helpers made under it on demand: the input manager
/// ("CameraInput"), the transparency manager and others. The camera and the input layer share it.
class CameraInstance {
public:
    static constexpr const char* RootName = "GameCamera";

    /// The cached root while it lives; else the object named "GameCamera"; else a new empty one of that name.
    static engine::Object& GetCameraRoot();

    /// The first active `T` below the root, the root included; else a new child of the root named `name` with a new
    /// `T` on it.
    template <class T>
    static T& CreateInstance(const std::string& name) {
        engine::Object& root = GetCameraRoot();
        if (T* found = root.FindInChildren<T>()) return *found;
        return root.AddChild(name).Add<T>();
    }
};

}  // namespace game
