#pragma once

#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace game {

/// One tab: its picture, what is scaled, and the page whose being shown selects it.
struct ObserveImage {
    engine::Ref<engine::Image> buttonImage;
    engine::Ref<engine::Object> transformImage;
    engine::Ref<engine::Object> observeObject;
    engine::Ref<engine::Text> textColor;  ///< may be absent

    static void Describe(engine::Fields<ObserveImage>& fields);
};

/// Eases the tabs of a tabbed panel between their normal and selected looks, on real time. With
/// `m_AutoControlTabs` a tab is selected while its page is shown, otherwise the tab at `m_CurrentTab` is.
class TabViewController : public engine::Component {
public:
    std::vector<ObserveImage> m_Images;
    float m_AnimationDurationScale = 5;  ///< the speed of the transitions
    engine::Color m_ColorNormal = engine::kWhite;
    engine::Color m_ColorSelect = engine::kWhite;
    std::shared_ptr<engine::Sprite> m_NormalImage;
    std::shared_ptr<engine::Sprite> m_SelectImage;
    engine::Color m_TextColorNormal = engine::kWhite;
    engine::Color m_TextColorSelect = engine::kWhite;
    engine::Vec3 m_ScaleNormal = engine::kOne;
    engine::Vec3 m_ScaleSelect = engine::kOne;
    engine::Ref<engine::Object> m_AnimationBlocker;  ///< while shown, the tabs stand still
    bool m_AutoControlTabs = true;
    int m_CurrentTab = 0;

    static void Describe(engine::Fields<TabViewController>& fields);

    /// A tab without a text.
    void AddTabObserver(engine::Image& image, engine::Object& transform, engine::Object& page);
    void Clear() { m_Images.clear(); }
    /// Tab 0 current, and every tab in its normal look at once.
    void DeselectAll();

private:
    void OnEnable() override;
    void OnFrame() override;
    bool Selected(const ObserveImage& tab, int index) const;

    bool hasSelectImage = false;
    bool hasNormalImage = false;
};

}  // namespace game
