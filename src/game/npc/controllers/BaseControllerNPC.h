#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
}

namespace game {

class BaseNPC;

/// The behaviour an NPC borrows from the pool. One instance serves one NPC at a time, from `Init` to `DeInit`.
class BaseControllerNPC : public engine::Component {
public:
    /// When set, its controller asset is the one the NPC's animator uses while this controller runs.
    engine::Ref<engine::Animator> AnimatorWithController;

    static void Describe(engine::Fields<BaseControllerNPC>& fields);

    bool IsInited() const { return isInited; }
    BaseNPC* CurrentControlledNpc() const { return currentControlledNpc.Get(); }

    virtual void Init(BaseNPC& npc);
    virtual void DeInit();

protected:
    engine::Ref<BaseNPC> currentControlledNpc;
    bool isInited = false;
};

}  // namespace game
