#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"
#include "game/foundation/pool/IInitable.h"

namespace game {

class BaseControllerNPC;
class BaseStatusNPC;
class HitEntity;
class WaterSensor;

/// An NPC's temperament.
enum class ActionType { Coward = 0, Neutral = 1, Agressive = 2 };

/// What content says of one NPC beyond its controllers.
struct SpecificNpcLinks {
    ActionType SmartActionType = ActionType::Neutral;

    static void Describe(engine::Fields<SpecificNpcLinks>& fields);
};

/// The root of every person on foot: a pooled body whose behaviour is a separately pooled controller that it
/// borrows, hangs under itself and swaps to change its mind.
class BaseNPC : public engine::Component, public IInitable {
public:
    enum class NPCControllerType { None = -1, Simple = 0, Smart = 1, Pedestrian = 2 };

    struct NPCControllerLink {
        NPCControllerType ControllerType = NPCControllerType::None;
        std::shared_ptr<engine::Template> Controller;

        static void Describe(engine::Fields<NPCControllerLink>& fields);
    };

    game::SpecificNpcLinks SpecificNpcLinks;
    std::vector<NPCControllerLink> Controllers;
    NPCControllerType QuietControllerType = NPCControllerType::Simple;
    engine::Ref<BaseStatusNPC> StatusNpc;
    engine::Ref<game::WaterSensor> WaterSensor;

    static void Describe(engine::Fields<BaseNPC>& fields);

    BaseControllerNPC* CurrentController() const { return currentNpcController.Get(); }
    NPCControllerType CurrentControllerType() const { return currentControllerType; }

    void Init() override {}
    void DeInit() override;
    void ChangeController(NPCControllerType type);
    /// The running controller of that type, unchanged when it runs already; null when the NPC has no template.
    virtual void ChangeController(NPCControllerType type, BaseControllerNPC*& controller);
    void DeInitCurrentController();

protected:
    NPCControllerType currentControllerType = NPCControllerType::None;
    engine::Ref<BaseControllerNPC> currentNpcController;
};

}  // namespace game
