#pragma once

#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/npc/factions/Faction.h"

namespace engine {
class Graphic;
}

namespace game {

class RelationManager;

/// One mark of the view: lit in its colour while the standing is below its threshold.
struct RelationImage {
    engine::Ref<engine::Graphic> image;
    float relation = 0;
    engine::Color color = engine::kWhite;

    static void Describe(engine::Fields<RelationImage>& fields);
};

/// One faction's standing as a row of marks: with falling thresholds it lights one mark per wanted star.
class CurrentRelationsView : public engine::Component {
public:
    std::shared_ptr<RelationManager> m_RelationManager;
    Faction m_ObservedFaction = Faction::Police;
    engine::Color m_NormalColor = engine::kWhite;
    std::vector<RelationImage> m_RelationViews;

    static void Describe(engine::Fields<CurrentRelationsView>& fields);

    void UpdateValues();
    void Setup() {}

private:
    void OnEnable() override;
};

}  // namespace game
