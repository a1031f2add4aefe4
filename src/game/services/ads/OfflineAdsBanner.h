#pragma once

#include <memory>

#include "engine/scene/Component.h"

namespace engine {
class Sprite;
}

namespace game {

enum class ScreenOrientation { None, Portrait, LandscapeLeft };

/// The game's own banner, shown in the banner strip while the online one cannot load: a picture for each shape of
/// the screen, and a click that offers the ad-free purchase. Sits on an image.
class OfflineAdsBanner : public engine::Component {
public:
    std::shared_ptr<engine::Sprite> Land;
    std::shared_ptr<engine::Sprite> Port;

    static void Describe(engine::Fields<OfflineAdsBanner>& fields);

    /// `Land` for landscape, `Port` for portrait; any other leaves the picture.
    void SetOrientation(ScreenOrientation orientation);
    void Click();
};

}  // namespace game
