/*
 * Copies local position, rotation and scale from one object tree onto another, pairing children by
 * name and recursing into each pair.
 */
#include "game/foundation/utilities/Utils.h"

#include "engine/scene/Object.h"

namespace game {

void Utils::CopyTransforms(const engine::Object& ethalon, engine::Object& subject) {
    subject.SetLocalPose(ethalon.LocalPosition(), ethalon.LocalRotation());
    subject.SetLocalScale(ethalon.LocalScale());
    const auto children = ethalon.Children();
    for (size_t i = 0; i < children.size(); ++i) {
        const engine::Object& part = *children[i];
        engine::Object* partner = nullptr;
        // The index is tried first so that siblings sharing a name pair one to one when both trees
        // list them in the same order; the search below stops at the first match.
        if (i < subject.Children().size() && subject.Children()[i]->Name == part.Name) {
            partner = subject.Children()[i].get();
        } else {
            for (const auto& candidate : subject.Children()) {
                if (candidate->Name == part.Name) {
                    partner = candidate.get();
                    break;
                }
            }
        }
        if (partner) CopyTransforms(part, *partner);
    }
}

}  // namespace game
