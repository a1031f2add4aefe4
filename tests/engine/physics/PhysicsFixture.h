/*
 * Gives each test its own Application on its own temporary folder, so that no bodies or settings
 * carry over. The helpers create objects with colliders through the scene World, while World()
 * here returns the Physics state; time moves on only when a test runs frames through Steps or
 * Seconds.
 */
#pragma once

#include <memory>

#include <gmock/gmock.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "support/Near.h"
#include "support/TempFolder.h"

namespace engine {

/// A fresh game with an empty world, and ways to lay out boxes and balls in it.
class PhysicsTest : public testing::Test {
protected:
    PhysicsTest() : app(std::make_unique<Application>(ApplicationSettings{{folder.Path()}})) {}

    Physics& World() { return App().State<Physics>(); }

    /// Runs `steps` physics steps, one frame each.
    void Steps(int steps) {
        for (int i = 0; i < steps; ++i) App().World().Frame(Time::kStep);
    }
    // Adding a half rounds to the nearest step: a quotient of 24.9999 still gives 25 steps, where
    // the bare cast would give 24.
    void Seconds(float seconds) { Steps(static_cast<int>(seconds / Time::kStep + 0.5f)); }

    Object& Box(const Vec3& position, const Vec3& size, const std::string& name = "box") {
        Object& object = App().World().Create(name);
        object.SetPosition(position);
        object.Add<BoxCollider>().SetSize(size);
        return object;
    }
    // The box is 1 m thick, so its centre lies half a metre below the asked surface height.
    Object& Ground(float top = 0, float size = 200) { return Box({0, top - 0.5f, 0}, {size, 1, size}, "ground"); }

    Rigidbody& Ball(const Vec3& position, float radius = 0.5f, float mass = 1) {
        Object& object = App().World().Create("ball");
        object.SetPosition(position);
        object.Add<SphereCollider>().SetRadius(radius);
        Rigidbody& body = object.Add<Rigidbody>();
        body.SetMass(mass);
        return body;
    }
    Rigidbody& Crate(const Vec3& position, const Vec3& size = kOne, float mass = 10) {
        Object& object = Box(position, size, "crate");
        Rigidbody& body = object.Add<Rigidbody>();
        body.SetMass(mass);
        return body;
    }

    // Must stay declared before app: members are built in this order and the constructor reads the
    // folder's path.
    support::TempFolder folder;
    std::unique_ptr<Application> app;
};

}  // namespace engine
