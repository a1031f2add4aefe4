#pragma once

#include <memory>

#include "engine/core/Geometry.h"
#include "engine/scene/Component.h"

namespace engine {

class Mesh;
class Physics;
class Rigidbody;
namespace detail {
struct Impl;
}

/// What a collider is, in its object's space before scale. Metres.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind Is = Kind::Box;
    Vec3 Center = kZero;
    Vec3 Size = kOne;  ///< a box's edges
    float Radius = 0.5f;
    float Height = 2;  ///< a capsule's, end to end
    int Axis = 1;      ///< a capsule's: 0 x, 1 y, 2 z
    std::shared_ptr<engine::Mesh> Mesh;
};

/// The shape of an object for the physics. Under a Rigidbody it is a part of that body, each part keeping its own
/// object's layer and tag; otherwise it is static. A trigger is met, not pushed: it reports to its own object what
/// overlaps it. Changes made in play take effect at the next step or query.
class Collider : public Component {
public:
    static void Describe(Fields<Collider>& fields);

    bool IsTrigger() const { return isTrigger; }
    void SetIsTrigger(bool trigger);
    /// Combined by product with the other side's, so a frictionless character slides along anything.
    float Friction() const { return friction; }
    void SetFriction(float value);
    /// 0 to 1; the larger of the two sides counts.
    float Bounciness() const { return bounciness; }
    void SetBounciness(float value);
    const Vec3& Center() const { return center; }
    void SetCenter(const Vec3& value);

    /// The body it is a part of, or null while it is static.
    Rigidbody* AttachedBody() const;
    /// Its box in world space.
    Bounds WorldBounds() const;
    /// The nearest point of the collider to `point`, which is itself when it lies inside.
    Vec3 ClosestPoint(const Vec3& point) const;

    virtual ColliderShape Shape() const = 0;

    /// Takes its object's layer anew, after a change in play.
    void Refresh() { Changed(); }

protected:
    /// Tells the physics that the shape or its settings changed.
    void Changed();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Physics;
    friend struct detail::Impl;

    bool isTrigger = false;
    float friction = 0.6f;
    float bounciness = 0;
    Vec3 center = kZero;
};

class BoxCollider : public Collider {
public:
    static void Describe(Fields<BoxCollider>& fields);
    const Vec3& Size() const { return size; }
    void SetSize(const Vec3& value);
    ColliderShape Shape() const override;

private:
    Vec3 size = kOne;
};

class SphereCollider : public Collider {
public:
    static void Describe(Fields<SphereCollider>& fields);
    float Radius() const { return radius; }
    void SetRadius(float value);
    ColliderShape Shape() const override;

private:
    float radius = 0.5f;
};

/// Round at both ends; the height runs end to end and is at least twice the radius.
class CapsuleCollider : public Collider {
public:
    static void Describe(Fields<CapsuleCollider>& fields);
    float Radius() const { return radius; }
    void SetRadius(float value);
    float Height() const { return height; }
    void SetHeight(float value);
    /// 0 x, 1 y, 2 z.
    int Axis() const { return axis; }
    void SetAxis(int value);
    ColliderShape Shape() const override;

private:
    float radius = 0.5f;
    float height = 2;
    int axis = 1;
};

/// Triangles of a mesh, for static scenery: hit from their front faces only, and welded so that nothing bumps on
/// the seams between them. Under a Rigidbody it takes no part in the body.
class MeshCollider : public Collider {
public:
    static void Describe(Fields<MeshCollider>& fields);
    const std::shared_ptr<engine::Mesh>& Mesh() const { return mesh; }
    void SetMesh(std::shared_ptr<engine::Mesh> value);
    ColliderShape Shape() const override;

private:
    std::shared_ptr<engine::Mesh> mesh;
};

}  // namespace engine
