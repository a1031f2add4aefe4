/*
 * Tracks who holds a button and keeps its press and release edges apart for frames and steps.
 */
#include "engine/input/VirtualButton.h"

#include <algorithm>
#include <utility>

namespace engine {

void VirtualButton::Press(const void* holder) {
    if (holders.empty()) {
        frame.Pressed = nextStep.Pressed = true;
        tap = Tap::AwaitingFrame;
    }
    if (std::find(holders.begin(), holders.end(), holder) == holders.end()) holders.push_back(holder);
}

void VirtualButton::Release(const void* holder) {
    // Releasing without having pressed makes no edge, nor does releasing while others still hold.
    if (std::erase(holders, holder) > 0 && holders.empty()) frame.Released = nextStep.Released = true;
}

void VirtualButton::ReleaseAll() {
    while (!holders.empty()) Release(holders.back());
}

void VirtualButton::BeginStep() {
    // Takes the edges gathered since the last step, so a second step in the same frame sees none.
    step = std::exchange(nextStep, {});
}

void VirtualButton::EndStep() {
    if (tap == Tap::AwaitingStep) tap = Tap::Seen;
}

void VirtualButton::EndFrame(bool paused) {
    frame = {};
    if (tap == Tap::AwaitingFrame) tap = Tap::AwaitingStep;
    if (paused) {
        tap = Tap::Seen;
        nextStep.Pressed = false;
    }
}

}  // namespace engine
