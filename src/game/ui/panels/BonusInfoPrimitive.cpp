/*
 * Thin views that put sprites, labels and colours on the image and text components wired to them,
 * plus a bonus panel that can be looked up globally and clears its container. The setters do
 * nothing when their target is not set, so a prefab may leave out the icon or the label.
 */
#include "game/ui/panels/BonusInfoPrimitive.h"

#include "engine/core/Fields.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/Instances.h"

namespace game {

REGISTER_TYPE(BonusInfoPrimitive);
REGISTER_TYPE(BonusInfoPanelManager);
REGISTER_TYPE(GameItemView);

void BonusInfoPrimitive::Describe(engine::Fields<BonusInfoPrimitive>& fields) {
    fields.Add("m_Icon", &BonusInfoPrimitive::m_Icon);
    fields.Add("m_Label", &BonusInfoPrimitive::m_Label);
}

void BonusInfoPrimitive::SetIcon(std::shared_ptr<engine::Sprite> sprite) {
    // The sprite is taken by value and moved on, so the caller's own pointer is untouched unless
    // it was moved in.
    if (m_Icon) m_Icon->Sprite = std::move(sprite);
}

void BonusInfoPrimitive::SetLabel(const std::string& label) {
    if (m_Label) m_Label->Content = label;
}

void BonusInfoPanelManager::Describe(engine::Fields<BonusInfoPanelManager>& fields) {
    fields.Add("InfoPrimitivePrefab", &BonusInfoPanelManager::InfoPrimitivePrefab);
    fields.Add("GetBonusButton", &BonusInfoPanelManager::GetBonusButton);
    fields.Add("ContentContainer", &BonusInfoPanelManager::ContentContainer);
}

BonusInfoPanelManager* BonusInfoPanelManager::Instance() {
    // Registration happens in OnCreate, so a panel that has not been through it yet can be found
    // only by the scene search below, which runs again on each call until one registers.
    if (auto* registered = Instances::Find<BonusInfoPanelManager>()) return registered;
    return engine::App().World().FindOfType<BonusInfoPanelManager>();
}

void BonusInfoPanelManager::OnCreate() {
    Instances::Register(*this);
}

void BonusInfoPanelManager::ShowInfo(const std::map<std::string, std::shared_ptr<engine::Sprite>>&, bool) {
    if (!ContentContainer) return;
    for (const auto& child : ContentContainer->Children()) child->Destroy();
}

void GameItemView::Describe(engine::Fields<GameItemView>& fields) {
    fields.Add("m_Icon", &GameItemView::m_Icon);
}

void GameItemView::SetIcon(std::shared_ptr<engine::Sprite> sprite) {
    if (m_Icon) m_Icon->Sprite = std::move(sprite);
}

void GameItemView::SetIconColor(const engine::Color& colour) {
    // Replaces the whole colour, alpha included, so a colour with alpha 0 makes the icon
    // invisible.
    if (m_Icon) m_Icon->Colour = colour;
}

}  // namespace game
