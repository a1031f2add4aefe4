#pragma once

#include <vector>

namespace engine {

/// One named button. Frames and physics steps run at different rates, so each has its own view of the edges.
class VirtualButton {
public:
    struct Edges {
        bool Pressed = false;
        bool Released = false;
    };

    /// The button is down while anybody holds it.
    void Press(const void* holder);
    void Release(const void* holder);
    void ReleaseAll();

    /// Stays true after a quick tap until a frame has seen it and a physics step has followed that frame.
    bool Held() const { return !holders.empty() || tap != Tap::Seen; }
    Edges FrameEdges() const { return frame; }
    Edges StepEdges() const { return step; }

    void BeginStep();
    void EndStep();
    /// While `paused` no step will come, and presses are not saved up for when the game goes on.
    void EndFrame(bool paused);

private:
    enum class Tap { AwaitingFrame, AwaitingStep, Seen };

    std::vector<const void*> holders;
    Tap tap = Tap::Seen;
    Edges frame;
    Edges step;
    Edges nextStep;
};

}  // namespace engine
