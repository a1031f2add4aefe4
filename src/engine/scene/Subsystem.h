#pragma once

namespace engine {

/// An engine part with work of its own in the frame: physics, animation, sound, interface, drawing.
/// Subsystems are called in the order they were added.
class Subsystem {
public:
    virtual ~Subsystem() = default;

    /// After the components' step callbacks: simulate, then report triggers and contacts.
    virtual void Simulate(float /*step*/) {}
    /// Before the frame callbacks: pointers reach the interface.
    virtual void HandlePointers() {}
    /// After the routines: animators. Gets scaled and real seconds.
    virtual void Animate(float /*delta*/, float /*realDelta*/) {}
    /// After the after-frame callbacks: lay out, follow the listener, gather what to draw.
    virtual void Prepare() {}
};

}  // namespace engine
