#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

class BaseNPC;

/// The behaviour an NPC borrows from the pool.
class BaseControllerNPC : public engine::Component {
public:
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
