#pragma once

#include "engine/scene/Component.h"

namespace game {

/// The metro as the rest of the city sees it: whether the hero rides it, from the start of the ride in to the end of
/// the ride out. While he does, the people round about go back to the pool.
class MetroManager : public engine::Component {
public:
    bool InMetro = false;

    static void Describe(engine::Fields<MetroManager>& fields);

    /// The scene's manager, or none in a scene without a metro.
    static MetroManager* Instance();

private:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace game
