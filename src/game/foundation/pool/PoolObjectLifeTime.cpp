#include "game/foundation/pool/PoolObjectLifeTime.h"

#include "engine/core/Fields.h"
#include "game/foundation/Instances.h"
#include "game/foundation/pool/PoolManager.h"

namespace game {

REGISTER_TYPE(PoolObjectLifeTime);

void PoolObjectLifeTime::Describe(engine::Fields<PoolObjectLifeTime>& fields) {
    fields.Add("lifeTime", &PoolObjectLifeTime::lifeTime);
}

void PoolObjectLifeTime::OnEnable() {
    disposables.Stop();
    disposables = Start(Living());
}

engine::Routine PoolObjectLifeTime::Living() {
    co_await engine::Seconds(lifeTime);
    // Going back deactivates the copy, which ends this routine with the use it belonged to.
    if (PoolManager* pool = Instances::Find<PoolManager>()) pool->ReturnToPool(&Owner());
}

}  // namespace game
