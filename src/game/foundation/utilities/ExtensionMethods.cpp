#include "game/foundation/utilities/ExtensionMethods.h"

namespace game {

void ExtensionMethods::DestroyChildrens(engine::Object& parent) {
    while (!parent.Children().empty()) {
        engine::Object& child = *parent.Children().front();
        // Detached first, since destruction waits for the end of the frame.
        child.SetParent(nullptr);
        child.Destroy();
    }
}

bool ExtensionMethods::LayerInMask(engine::LayerMask mask, int layer) {
    const int bit = ((layer % engine::layers::kCount) + engine::layers::kCount) % engine::layers::kCount;
    return (mask & engine::MaskOf(bit)) != 0;
}

}  // namespace game
