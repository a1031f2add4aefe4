#pragma once

#include "engine/scene/Layers.h"
#include "engine/scene/Object.h"

namespace game {

class ExtensionMethods {
public:
    /// The object's `T`, or null when there is no object or it has none.
    template <class T>
    static T* MyGetComponent(const engine::Object* object) {
        return object ? object->Get<T>() : nullptr;
    }

    /// Takes every child off at once, to be destroyed at the end of the frame.
    static void DestroyChildrens(engine::Object& parent);

    /// Whether the mask has the layer's bit, the layer taken modulo 32.
    static bool LayerInMask(engine::LayerMask mask, int layer);
};

}  // namespace game
