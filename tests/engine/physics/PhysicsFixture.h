#pragma once

#include <memory>

#include <gmock/gmock.h>

#include "engine/assets/Mesh.h"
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
    void Seconds(float seconds) { Steps(static_cast<int>(seconds / Time::kStep + 0.5f)); }

    Object& Box(const Vec3& position, const Vec3& size, const std::string& name = "box") {
        Object& object = App().World().Create(name);
        object.SetPosition(position);
        object.Add<BoxCollider>().SetSize(size);
        return object;
    }
    /// A box of triangles facing out, as the city's houses are baked.
    Object& MeshBox(const Vec3& position, const Vec3& size, const std::string& name = "house") {
        auto mesh = std::make_shared<Mesh>();
        const Vec3 half = size / 2.0f;
        for (int axis = 0; axis < 3; ++axis) {
            for (const float side : {-1.0f, 1.0f}) {
                Vec3 out = kZero, u = kZero, v = kZero;
                out[axis] = side;
                u[(axis + 1) % 3] = 1;
                v[(axis + 2) % 3] = 1;
                const Vec3 middle = out * half[axis];
                const auto first = static_cast<uint32_t>(mesh->Positions.size());
                for (const Vec3& corner : {-u - v, u - v, u + v, -u + v})
                    mesh->Positions.push_back(middle + corner * half);
                // Wound so that the face's cross product points out of the box.
                if (Dot(Cross(u, v), out) > 0) {
                    mesh->Indices.insert(mesh->Indices.end(),
                                         {first, first + 1, first + 2, first, first + 2, first + 3});
                } else {
                    mesh->Indices.insert(mesh->Indices.end(),
                                         {first, first + 2, first + 1, first, first + 3, first + 2});
                }
            }
        }
        mesh->Apply();
        Object& object = App().World().Create(name);
        object.SetPosition(position);
        object.Add<MeshCollider>().SetMesh(mesh);
        return object;
    }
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

    support::TempFolder folder;
    std::unique_ptr<Application> app;
};

}  // namespace engine
