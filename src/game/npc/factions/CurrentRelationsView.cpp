/*
 * Colours a row of images by the player's standing with one faction. Nothing is polled: the
 * colours are worked out afresh when the view is enabled and whenever UpdateValues is called.
 */
#include "game/npc/factions/CurrentRelationsView.h"

#include "engine/ui/Graphic.h"
#include "game/npc/factions/RelationManager.h"

namespace game {

REGISTER_TYPE(CurrentRelationsView);

void RelationImage::Describe(engine::Fields<RelationImage>& fields) {
    fields.Add("image", &RelationImage::image);
    fields.Add("relation", &RelationImage::relation);
    fields.Add("color", &RelationImage::color);
}

void CurrentRelationsView::Describe(engine::Fields<CurrentRelationsView>& fields) {
    fields.Add("m_RelationManager", &CurrentRelationsView::m_RelationManager).Required();
    fields.Add("m_ObservedFaction", &CurrentRelationsView::m_ObservedFaction);
    fields.Add("m_NormalColor", &CurrentRelationsView::m_NormalColor);
    fields.Add("m_RelationViews", &CurrentRelationsView::m_RelationViews);
    fields.Operation("UpdateValues", &CurrentRelationsView::UpdateValues);
}

void CurrentRelationsView::OnEnable() {
    // Designers wire the relation-changed channel to `UpdateValues`; enabled, the view catches up.
    UpdateValues();
}

void CurrentRelationsView::UpdateValues() {
    if (!m_RelationManager) return;
    const float value = m_RelationManager->GetPlayerRelations(m_ObservedFaction).RelationValue;
    for (const RelationImage& view : m_RelationViews) {
        // Only a standing strictly below the threshold lights a mark: with thresholds 0 and -2, a
        // standing of -2 lights the first and leaves the second in the normal colour. Each mark is
        // judged on its own, whatever the order.
        if (engine::Graphic* image = view.image.Get())
            image->Colour = value < view.relation ? view.color : m_NormalColor;
    }
}

}  // namespace game
