#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace game {

/// One picture of a frame-by-frame animation and how long it stays.
struct GifImage {
    std::shared_ptr<engine::Sprite> Frame;
    float Delay = 0.1f;  ///< seconds of real time

    static void Describe(engine::Fields<GifImage>& fields);
};

/// Shows its pictures one after another on real time while it is on, each for its delay, then one frame more
/// before it starts again; from the first each time it is enabled.
class GifAnimator : public engine::Component {
public:
    engine::Ref<engine::Image> m_TargetImage;
    std::vector<GifImage> m_Images;

    static void Describe(engine::Fields<GifAnimator>& fields);

private:
    void OnEnable() override;
    void OnDisable() override;
    engine::Routine Playing();
};

namespace WaitingPanel {

/// The spinning icon of the waiting panel: it steps backwards through its pictures every 0.1 s of real time and
/// hides the panel 2 s after the panel came up, pause or no pause.
class GifAnimator : public engine::Component {
public:
    static constexpr float Timer = 2.0f;
    static constexpr float UpdateTime = 0.1f;

    engine::Ref<engine::Image> targetImage;
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    engine::Ref<engine::Object> waitingPanel;

    static void Describe(engine::Fields<GifAnimator>& fields);

    int Shown() const { return count; }

private:
    void OnEnable() override;
    void OnFrame() override;

    float currentTime = 0;  ///< till the next picture
    int count = -1;
    float timeToGo = 0;  ///< till the panel goes
};

}  // namespace WaitingPanel

}  // namespace game
