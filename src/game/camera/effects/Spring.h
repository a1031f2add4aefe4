#pragma once

namespace game {

/// A damped spring of one displacement, stepped by time.
class Spring {
public:
    float mass = 1;
    float distance = 0;  ///< the displacement now
    float springConstant = 0;
    float damping = 0;
    float acceleration = 0;
    float velocity = 0;
    float springForce = 0;

    void Setup(float mass, float distance, float springStrength, float damping);
    void AddForce(float force) { velocity += force; }
    /// The displacement after `dt` seconds.
    float Calculate(float dt);
    /// Whether it can move: a spring without mass would divide by zero.
    bool Usable() const { return mass > 0; }
};

}  // namespace game
