/*
 * Two ways of swapping the sprite of an interface image on real time. The first runs a routine
 * that waits out each picture's own delay and is restarted by every enable. The second counts two
 * timers down each frame, one for the next picture and one for hiding its panel.
 */
#include "game/ui/effects/GifAnimator.h"

#include "engine/core/Fields.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"

namespace game {

REGISTER_TYPE(GifAnimator);

void GifImage::Describe(engine::Fields<GifImage>& fields) {
    fields.Add("Frame", &GifImage::Frame);
    fields.Add("Delay", &GifImage::Delay);
}

void GifAnimator::Describe(engine::Fields<GifAnimator>& fields) {
    fields.Add("m_TargetImage", &GifAnimator::m_TargetImage);
    fields.Add("m_Images", &GifAnimator::m_Images);
}

void GifAnimator::OnEnable() {
    StopRoutines();
    if (!m_Images.empty()) Start(Playing());
}

void GifAnimator::OnDisable() {
    StopRoutines();
}

engine::Routine GifAnimator::Playing() {
    while (true) {
        for (const GifImage& image : m_Images) {
            if (m_TargetImage) m_TargetImage->Sprite = image.Frame;
            co_await engine::RealSeconds(image.Delay);
        }
        // This wait lets the frame go on even if the list has been emptied meanwhile, when the
        // inner loop waits for nothing.
        co_await engine::NextFrame();
    }
}

namespace WaitingPanel {

REGISTER_TYPE(GifAnimator);

void GifAnimator::Describe(engine::Fields<GifAnimator>& fields) {
    fields.Add("targetImage", &GifAnimator::targetImage);
    fields.Add("sprites", &GifAnimator::sprites);
    fields.Add("waitingPanel", &GifAnimator::waitingPanel);
}

void GifAnimator::OnEnable() {
    timeToGo = Timer;
    currentTime = UpdateTime;
}

void GifAnimator::OnFrame() {
    const float elapsed = World().Time().RealDelta();
    timeToGo -= elapsed;
    currentTime -= elapsed;
    if (currentTime <= 0 && !sprites.empty()) {
        // Adding the period keeps the overshoot: at -0.03 the next picture is due in 0.07 s.
        currentTime += UpdateTime;
        // From -1 four sprites run 3, 2, 1, 0, 3.
        count = count <= 0 ? static_cast<int>(sprites.size()) - 1 : count - 1;
        if (targetImage) targetImage->Sprite = sprites[count];
    }
    if (timeToGo <= 0 && waitingPanel) waitingPanel->SetActive(false);
}

}  // namespace WaitingPanel

}  // namespace game
