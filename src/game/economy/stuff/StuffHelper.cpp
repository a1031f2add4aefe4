/*
 * Maps a skin slot to the place on the character where its item is shown. There are two separate
 * lookups: SlotRenderer::GetRenderer gives a skinned mesh renderer, and
 * StuffHelper::GetPlaceholder gives a scene object. Most slots are known to one lookup, but
 * AdditionalArmor, Belt and Medallion are known to both. The Describe methods list the fields
 * under their names, and these fields supply the references that the lookups return. Nothing here
 * changes a renderer or an object; callers get a pointer and act on it themselves.
 */
#include "game/economy/stuff/StuffHelper.h"

#include "engine/render/scene/SkinnedMeshRenderer.h"
#include "game/economy/items/GameItemKinds.h"

namespace game {

// StuffHelper is the one type registered here; SlotRenderer and ClothesByCategory just describe
// their fields.
REGISTER_TYPE(StuffHelper);

// These 14 fields are the same 14 that GetRenderer can return. A new renderer needs an entry here
// as well as a case there, or the lookup will not reach it.
void SlotRenderer::Describe(engine::Fields<SlotRenderer>& fields) {
    fields.Add("HeadRenderer", &SlotRenderer::HeadRenderer);
    fields.Add("FaceRenderer", &SlotRenderer::FaceRenderer);
    fields.Add("BodyRenderer", &SlotRenderer::BodyRenderer);
    fields.Add("ArmsRenderer", &SlotRenderer::ArmsRenderer);
    fields.Add("ForearmsRenderer", &SlotRenderer::ForearmsRenderer);
    fields.Add("HandsRenderer", &SlotRenderer::HandsRenderer);
    fields.Add("ThighsRenderer", &SlotRenderer::ThighsRenderer);
    fields.Add("ShinsRenderer", &SlotRenderer::ShinsRenderer);
    fields.Add("FootsRenderer", &SlotRenderer::FootsRenderer);
    fields.Add("ExternalBodyRenderer", &SlotRenderer::ExternalBodyRenderer);
    fields.Add("ExternalFootsRenderer", &SlotRenderer::ExternalFootsRenderer);
    fields.Add("AdditionalArmorRenderer", &SlotRenderer::AdditionalArmorRenderer);
    fields.Add("BeltRenderer", &SlotRenderer::BeltRenderer);
    fields.Add("MedallionRenderer", &SlotRenderer::MedallionRenderer);
}

// The result is a plain pointer taken from the stored reference, and it is null in two cases: the
// slot has no case below, or its reference is unset. A caller cannot tell these apart and has to
// check before use.
engine::SkinnedMeshRenderer* SlotRenderer::GetRenderer(SkinSlot slot) const {
    switch (slot) {
        case SkinSlot::Head: return HeadRenderer.Get();
        case SkinSlot::Face: return FaceRenderer.Get();
        case SkinSlot::Body: return BodyRenderer.Get();
        case SkinSlot::Arms: return ArmsRenderer.Get();
        case SkinSlot::Forearms: return ForearmsRenderer.Get();
        case SkinSlot::Hands: return HandsRenderer.Get();
        case SkinSlot::Thighs: return ThighsRenderer.Get();
        case SkinSlot::Shins: return ShinsRenderer.Get();
        case SkinSlot::Foots: return FootsRenderer.Get();
        case SkinSlot::ExternalBody: return ExternalBodyRenderer.Get();
        case SkinSlot::ExternalFoots: return ExternalFootsRenderer.Get();
        // This slot, Belt and Medallion also have a case in GetPlaceholder, so a renderer found
        // here does not rule out a placeholder for the same slot.
        case SkinSlot::AdditionalArmor: return AdditionalArmorRenderer.Get();
        case SkinSlot::Belt: return BeltRenderer.Get();
        case SkinSlot::Medallion: return MedallionRenderer.Get();
        // Slots such as Hat or LeftBracelet end here, because they are served by GetPlaceholder
        // instead; so does SkinSlot::None, which Loadout::SkinSlotFromKey returns for an unknown
        // key.
        default: return nullptr;
    }
}

void ClothesByCategory::Describe(engine::Fields<ClothesByCategory>& fields) {
    fields.Add("type", &ClothesByCategory::type);
    fields.Add("clothes", &ClothesByCategory::clothes);
    fields.Add("defaultCloth", &ClothesByCategory::defaultCloth);
}

// The first 14 entries are the placeholders that GetPlaceholder chooses from. The rest hold the
// renderers, the clothes and the body part references, which no method in this file reads.
void StuffHelper::Describe(engine::Fields<StuffHelper>& fields) {
    fields.Add("HatPlaceholder", &StuffHelper::HatPlaceholder);
    fields.Add("GlassPlaceholder", &StuffHelper::GlassPlaceholder);
    fields.Add("MaskPlaceholder", &StuffHelper::MaskPlaceholder);
    fields.Add("LeftBraceletPlaceholder", &StuffHelper::LeftBraceletPlaceholder);
    fields.Add("RightBraceletPlaceholder", &StuffHelper::RightBraceletPlaceholder);
    fields.Add("LeftHucklePlaceholder", &StuffHelper::LeftHucklePlaceholder);
    fields.Add("RightHucklePlaceholder", &StuffHelper::RightHucklePlaceholder);
    fields.Add("LeftPalmPlaceholder", &StuffHelper::LeftPalmPlaceholder);
    fields.Add("RightPalmPlaceholder", &StuffHelper::RightPalmPlaceholder);
    fields.Add("LeftToePlaceholder", &StuffHelper::LeftToePlaceholder);
    fields.Add("RightToePlaceholder", &StuffHelper::RightToePlaceholder);
    fields.Add("AdditionalArmorPlaceholder", &StuffHelper::AdditionalArmorPlaceholder);
    fields.Add("BeltPlaceholder", &StuffHelper::BeltPlaceholder);
    fields.Add("MedallionPlaceholder", &StuffHelper::MedallionPlaceholder);
    fields.Add("SlotRenderers", &StuffHelper::SlotRenderers);
    fields.Add("DefaultClotheses", &StuffHelper::DefaultClotheses);
    fields.Add("PlayerClothes", &StuffHelper::PlayerClothes);
    fields.Add("LeftUpperArm", &StuffHelper::LeftUpperArm);
    fields.Add("LeftForeArm", &StuffHelper::LeftForeArm);
    fields.Add("RightUpperArm", &StuffHelper::RightUpperArm);
    fields.Add("RightForeArm", &StuffHelper::RightForeArm);
    fields.Add("Spine", &StuffHelper::Spine);
    fields.Add("Chest", &StuffHelper::Chest);
}

// Works like GetRenderer, with the same two meanings of null. Left and right slots have separate
// placeholders, so a pair such as the bracelets takes two calls, one for LeftBracelet and one for
// RightBracelet.
engine::Object* StuffHelper::GetPlaceholder(SkinSlot slot) const {
    switch (slot) {
        case SkinSlot::Hat: return HatPlaceholder.Get();
        case SkinSlot::Glass: return GlassPlaceholder.Get();
        case SkinSlot::Mask: return MaskPlaceholder.Get();
        case SkinSlot::LeftBracelet: return LeftBraceletPlaceholder.Get();
        case SkinSlot::RightBracelet: return RightBraceletPlaceholder.Get();
        case SkinSlot::LeftHuckle: return LeftHucklePlaceholder.Get();
        case SkinSlot::RightHuckle: return RightHucklePlaceholder.Get();
        case SkinSlot::LeftPalm: return LeftPalmPlaceholder.Get();
        case SkinSlot::RightPalm: return RightPalmPlaceholder.Get();
        case SkinSlot::LeftToe: return LeftToePlaceholder.Get();
        case SkinSlot::RightToe: return RightToePlaceholder.Get();
        case SkinSlot::AdditionalArmor: return AdditionalArmorPlaceholder.Get();
        case SkinSlot::Belt: return BeltPlaceholder.Get();
        case SkinSlot::Medallion: return MedallionPlaceholder.Get();
        // Body slots such as Head or Hands land here, since GetRenderer covers them.
        default: return nullptr;
    }
}

}  // namespace game
