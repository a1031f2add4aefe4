/*
 * Steps a damped spring through time: Setup starts it at rest from a displacement, AddForce
 * changes its velocity directly, and Calculate advances it.
 */
#include "game/camera/effects/Spring.h"

namespace game {

void Spring::Setup(float newMass, float newDistance, float springStrength, float newDamping) {
    mass = newMass;
    distance = newDistance;
    springConstant = springStrength;
    damping = newDamping;
    velocity = 0;
}

float Spring::Calculate(float dt) {
    if (!Usable()) return distance;
    springForce = -springConstant * distance - velocity * damping;
    acceleration = springForce / mass;
    velocity += acceleration * dt;
    // Uses the velocity just updated: from distance 1, mass 1, constant 100, no damping and dt
    // 0.01, velocity becomes -1 and distance 0.99.
    distance += velocity * dt;
    return distance;
}

}  // namespace game
