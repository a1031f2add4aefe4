/*
 * Registers the canvas, group and mask types, lists their fields by name, and keeps a canvas known
 * to the `Ui` state for as long as it is enabled.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Fields.h"
#include "engine/scene/Application.h"
#include "engine/ui/Ui.h"

namespace engine {

REGISTER_TYPE(Canvas);
REGISTER_TYPE(CanvasGroup);
REGISTER_TYPE(Mask);

void Canvas::Describe(Fields<Canvas>& fields) {
    fields.Add("ReferenceSize", &Canvas::ReferenceSize);
    fields.Add("Scaling", &Canvas::Scaling);
    fields.Add("Match", &Canvas::Match);
    fields.Add("Order", &Canvas::Order);
}

void Canvas::OnEnable() {
    App().State<Ui>().Register(*this);
}

void Canvas::OnDisable() {
    // The lookup can come back null, and then there is nothing to unregister from.
    if (Ui* ui = App().FindState<Ui>()) ui->Unregister(*this);
}

void CanvasGroup::Describe(Fields<CanvasGroup>& fields) {
    fields.Add("Alpha", &CanvasGroup::Alpha);
    fields.Add("Interactable", &CanvasGroup::Interactable);
    fields.Add("BlocksPointers", &CanvasGroup::BlocksPointers);
    fields.Add("IgnoreParentGroups", &CanvasGroup::IgnoreParentGroups);
}

void Mask::Describe(Fields<Mask>& fields) {
    fields.Add("ShowGraphic", &Mask::ShowGraphic);
}

}  // namespace engine
