/*
 * Moves each tab's picture, scale and text colour a step closer to its normal or selected look on
 * every frame. OnEnable notes which sprites are set and resets the tabs through DeselectAll; from
 * then on OnFrame asks Selected about each tab and eases it. No transition is stored: the widgets'
 * present values are the starting point of the next step, so a selection that changes midway turns
 * round smoothly.
 */
#include "game/ui/shell/TabViewController.h"

#include "engine/core/Fields.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

REGISTER_TYPE(TabViewController);

void ObserveImage::Describe(engine::Fields<ObserveImage>& fields) {
    fields.Add("buttonImage", &ObserveImage::buttonImage);
    fields.Add("transformImage", &ObserveImage::transformImage);
    fields.Add("observeObject", &ObserveImage::observeObject);
    fields.Add("textColor", &ObserveImage::textColor);
}

void TabViewController::Describe(engine::Fields<TabViewController>& fields) {
    fields.Add("m_Images", &TabViewController::m_Images);
    fields.Add("m_AnimationDurationScale", &TabViewController::m_AnimationDurationScale);
    fields.Add("m_ColorNormal", &TabViewController::m_ColorNormal);
    fields.Add("m_ColorSelect", &TabViewController::m_ColorSelect);
    fields.Add("m_NormalImage", &TabViewController::m_NormalImage);
    fields.Add("m_SelectImage", &TabViewController::m_SelectImage);
    fields.Add("m_TextColorNormal", &TabViewController::m_TextColorNormal);
    fields.Add("m_TextColorSelect", &TabViewController::m_TextColorSelect);
    fields.Add("m_ScaleNormal", &TabViewController::m_ScaleNormal);
    fields.Add("m_ScaleSelect", &TabViewController::m_ScaleSelect);
    fields.Add("m_AnimationBlocker", &TabViewController::m_AnimationBlocker);
    fields.Add("m_AutoControlTabs", &TabViewController::m_AutoControlTabs);
    fields.Add("m_CurrentTab", &TabViewController::m_CurrentTab);
    fields.Operation("DeselectAll", &TabViewController::DeselectAll);
}

void TabViewController::AddTabObserver(engine::Image& image, engine::Object& transform, engine::Object& page) {
    // The tab's look is not touched here; the following frames ease it from whatever it has.
    m_Images.push_back({image, transform, page, nullptr});
}

void TabViewController::OnEnable() {
    // Noted only on enabling: a sprite set where there was none is not used until the component is
    // enabled again.
    hasSelectImage = m_SelectImage != nullptr;
    hasNormalImage = m_NormalImage != nullptr;
    DeselectAll();
}

void TabViewController::DeselectAll() {
    // Tab 0 also gets the normal look below. If it counts as selected, the next frames ease it to
    // the selected one.
    m_CurrentTab = 0;
    for (const ObserveImage& tab : m_Images) {
        if (engine::Image* image = tab.buttonImage.Get()) {
            if (hasNormalImage) image->Sprite = m_NormalImage;
            image->Colour = m_ColorNormal;
        }
        if (tab.transformImage) tab.transformImage->SetLocalScale(m_ScaleNormal);
        if (tab.textColor) tab.textColor->Colour = m_TextColorNormal;
    }
}

bool TabViewController::Selected(const ObserveImage& tab, int index) const {
    // Here m_CurrentTab plays no part: two pages shown together select two tabs, and a tab without
    // a page is not selected.
    if (m_AutoControlTabs) return tab.observeObject && tab.observeObject->ActiveInHierarchy();
    return index == m_CurrentTab;
}

void TabViewController::OnFrame() {
    if (m_AnimationBlocker && m_AnimationBlocker->ActiveInHierarchy()) return;
    // The share of the remaining distance covered in this frame. At a scale of 5 and a frame of
    // 0.02 seconds it is 0.1, so a value going from 0 to 1 passes 0.1 and then 0.19, fast at first
    // and slower near the end.
    const float step = World().Time().RealDelta() * m_AnimationDurationScale;
    for (int index = 0; index < static_cast<int>(m_Images.size()); ++index) {
        const ObserveImage& tab = m_Images[index];
        const bool selected = Selected(tab, index);
        // Decided for each state separately, so a panel with only a selected sprite shows it on
        // the selected tab and a plain colour on the others.
        const bool hasSprite = selected ? hasSelectImage : hasNormalImage;
        if (engine::Image* image = tab.buttonImage.Get()) {
            if (hasSprite) {
                image->Sprite = selected ? m_SelectImage : m_NormalImage;
                // White leaves the sprite's own colours untinted. The change of sprite is
                // immediate, while scale and text colour still ease.
                image->Colour = engine::kWhite;
            } else {
                // Clears the sprite left from the other state, so that only the easing colour
                // shows.
                image->Sprite = nullptr;
                image->Colour = engine::Lerp(image->Colour, selected ? m_ColorSelect : m_ColorNormal, step);
            }
        }
        if (tab.transformImage) {
            const engine::Vec3 scale = selected ? m_ScaleSelect : m_ScaleNormal;
            tab.transformImage->SetLocalScale(engine::Lerp(tab.transformImage->LocalScale(), scale, step));
        }
        if (tab.textColor) {
            tab.textColor->Colour =
                engine::Lerp(tab.textColor->Colour, selected ? m_TextColorSelect : m_TextColorNormal, step);
        }
    }
}

}  // namespace game
