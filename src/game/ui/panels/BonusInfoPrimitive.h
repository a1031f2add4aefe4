#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace game {

/// An icon and a label in a row, as reward and bonus views list them.
class BonusInfoPrimitive : public engine::Component {
public:
    engine::Ref<engine::Image> m_Icon;
    engine::Ref<engine::Text> m_Label;

    static void Describe(engine::Fields<BonusInfoPrimitive>& fields);

    void SetIcon(std::shared_ptr<engine::Sprite> sprite);
    void SetLabel(const std::string& label);
};

/// An old list of bonuses that only ever empties itself.
class BonusInfoPanelManager : public engine::Component {
public:
    engine::Ref<engine::Object> InfoPrimitivePrefab;
    engine::Ref<engine::Object> GetBonusButton;
    engine::Ref<engine::Object> ContentContainer;

    static void Describe(engine::Fields<BonusInfoPanelManager>& fields);

    /// The registered one; failing that, the first in the loaded scenes; else null.
    static BonusInfoPanelManager* Instance();

    /// Destroys what the list holds; its arguments are not used.
    void ShowInfo(const std::map<std::string, std::shared_ptr<engine::Sprite>>& bonuses, bool isAvailable);

private:
    void OnCreate() override;
};

/// The icon of an item.
class GameItemView : public engine::Component {
public:
    engine::Ref<engine::Image> m_Icon;

    static void Describe(engine::Fields<GameItemView>& fields);

    void SetIcon(std::shared_ptr<engine::Sprite> sprite);
    void SetIconColor(const engine::Color& colour);
};

}  // namespace game
