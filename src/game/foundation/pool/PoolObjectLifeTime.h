#pragma once

#include "engine/scene/Component.h"

namespace game {

/// On a pooled template whose copies go back by themselves: each take gives the copy `lifeTime` seconds of game
/// time.
class PoolObjectLifeTime : public engine::Component {
public:
    float lifeTime = 10;

    static void Describe(engine::Fields<PoolObjectLifeTime>& fields);

private:
    void OnEnable() override;
    engine::Routine Living();

    engine::RoutineHandle disposables;
};

}  // namespace game
