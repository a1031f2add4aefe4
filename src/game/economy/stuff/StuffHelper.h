#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/economy/items/ItemsTypes.h"

namespace engine {
class SkinnedMeshRenderer;
}

namespace game {

class GameItemClothes;

/// One skinned renderer per clothing slot of a body.
struct SlotRenderer {
    engine::Ref<engine::SkinnedMeshRenderer> HeadRenderer, FaceRenderer, BodyRenderer, ArmsRenderer, ForearmsRenderer,
        HandsRenderer, ThighsRenderer, ShinsRenderer, FootsRenderer, ExternalBodyRenderer, ExternalFootsRenderer,
        AdditionalArmorRenderer, BeltRenderer, MedallionRenderer;

    static void Describe(engine::Fields<SlotRenderer>& fields);

    /// Null for a slot without one (`ExternalForearms` among them).
    engine::SkinnedMeshRenderer* GetRenderer(SkinSlot slot) const;
};

/// A model's own clothing pieces of one slot, and the piece it wears by default.
struct ClothesByCategory {
    SkinSlot type = SkinSlot::None;
    std::vector<engine::Ref<engine::Object>> clothes;
    engine::Ref<engine::Object> defaultCloth;

    static void Describe(engine::Fields<ClothesByCategory>& fields);
};

/// Where a body takes its clothes and accessories: on the hero's model and on his ragdoll alike.
class StuffHelper : public engine::Component {
public:
    engine::Ref<engine::Object> HatPlaceholder, GlassPlaceholder, MaskPlaceholder, LeftBraceletPlaceholder,
        RightBraceletPlaceholder, LeftHucklePlaceholder, RightHucklePlaceholder, LeftPalmPlaceholder,
        RightPalmPlaceholder, LeftToePlaceholder, RightToePlaceholder, AdditionalArmorPlaceholder, BeltPlaceholder,
        MedallionPlaceholder;
    SlotRenderer SlotRenderers;
    std::vector<engine::Ref<GameItemClothes>> DefaultClotheses;
    std::vector<ClothesByCategory> PlayerClothes;
    /// The body's bones that worn pieces follow.
    engine::Ref<engine::Object> LeftUpperArm, LeftForeArm, RightUpperArm, RightForeArm, Spine, Chest;

    static void Describe(engine::Fields<StuffHelper>& fields);

    /// The placeholder of an accessory slot, else null.
    engine::Object* GetPlaceholder(SkinSlot slot) const;
};

}  // namespace game
