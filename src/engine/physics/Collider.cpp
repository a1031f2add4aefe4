/*
 * Holds the settings of each kind of collider and tells `Physics` when they change. Setters go
 * through `Collider::Changed`, which reports just while the collider is active; `OnEnable` reports
 * it again, so what was set in the meantime is not lost. `Shape` puts every kind into one common
 * `ColliderShape`, while bounds and closest points are asked of `Physics`.
 */
#include "engine/physics/Collider.h"

#include "engine/assets/Mesh.h"
#include "engine/core/Fields.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"

namespace engine {

REGISTER_TYPE(Collider);
REGISTER_TYPE(BoxCollider);
REGISTER_TYPE(SphereCollider);
REGISTER_TYPE(CapsuleCollider);
REGISTER_TYPE(MeshCollider);

void Collider::Describe(Fields<Collider>& fields) {
    fields.Add("IsTrigger", &Collider::isTrigger);
    fields.Add("Friction", &Collider::friction);
    fields.Add("Bounciness", &Collider::bounciness);
    fields.Add("Center", &Collider::center);
}

void Collider::SetIsTrigger(bool trigger) {
    isTrigger = trigger;
    Changed();
}

// A value set again as it was changes nothing: placing the collider anew would start its touches and the triggers
// it stands in over again, and a character's motor sets its friction every frame.
void Collider::SetFriction(float value) {
    // Limited before it is compared, so setting -1 on a friction of 0 counts as no change.
    const float set = std::max(value, 0.0f);
    if (set == friction) return;
    friction = set;
    Changed();  // which wakes its body
}

void Collider::SetBounciness(float value) {
    // As with friction, the limited value is compared: 1.5 on a bounciness of 1 changes nothing.
    const float set = Clamp01(value);
    if (set == bounciness) return;
    bounciness = set;
    Changed();
}

void Collider::SetCenter(const Vec3& value) {
    center = value;
    Changed();
}

// Looks on the collider's own object first, then up through its parents, and takes the first
// active body. Inactive bodies are passed over, so a parent's body can be found behind a disabled
// one that is nearer.
Rigidbody* Collider::AttachedBody() const {
    // This holds for triggers alone: a solid collider that is switched off still finds its body.
    if (IsTrigger() && !IsActiveAndEnabled()) return nullptr;
    for (const Object* at = &Owner(); at; at = at->Parent()) {
        for (Rigidbody* body : at->GetAll<Rigidbody>()) {
            if (body->IsActiveAndEnabled()) return body;
        }
    }
    return nullptr;
}

Bounds Collider::WorldBounds() const {
    Physics* physics = App().FindState<Physics>();
    // Without `Physics` there is nothing to ask, and the bounds are the default ones.
    return physics ? physics->BoundsOf(*this) : Bounds{};
}

Vec3 Collider::ClosestPoint(const Vec3& point) const {
    Physics* physics = App().FindState<Physics>();
    // Without `Physics` the point comes back as it was given, which looks the same as a point at
    // no distance.
    return physics ? physics->ClosestPoint(point, *this) : point;
}

// Every setter must call this after storing its value, not before, since `Physics` is handed the
// collider itself and no value.
void Collider::Changed() {
    if (!IsActiveAndEnabled()) return;
    App().State<Physics>().Changed(*this);
}

void Collider::OnEnable() {
    App().State<Physics>().Changed(*this);
}

void Collider::OnDisable() {
    // `FindState` may give null, so a collider can be switched off when there is no `Physics`, and
    // none is asked for.
    if (Physics* physics = App().FindState<Physics>()) physics->Changed(*this);
}

void Collider::OnDestroy() {
    // Unlike `OnDisable`, this makes `Physics` forget the collider, as the object is about to go
    // and no pointer to it may stay behind.
    if (Physics* physics = App().FindState<Physics>()) physics->Forget(*this);
}

void BoxCollider::Describe(Fields<BoxCollider>& fields) {
    fields.Extends<Collider>();
    fields.Add("Size", &BoxCollider::size);
}

void BoxCollider::SetSize(const Vec3& value) {
    size = value;
    Changed();
}

// Sets just what a box needs; the other fields of the shape keep their defaults. The other kinds
// do the same.
ColliderShape BoxCollider::Shape() const {
    ColliderShape shape;
    shape.Is = ColliderShape::Kind::Box;
    shape.Center = Center();
    shape.Size = size;
    return shape;
}

void SphereCollider::Describe(Fields<SphereCollider>& fields) {
    fields.Extends<Collider>();
    fields.Add("Radius", &SphereCollider::radius);
}

void SphereCollider::SetRadius(float value) {
    radius = value;
    Changed();
}

ColliderShape SphereCollider::Shape() const {
    ColliderShape shape;
    shape.Is = ColliderShape::Kind::Sphere;
    shape.Center = Center();
    shape.Radius = radius;
    return shape;
}

void CapsuleCollider::Describe(Fields<CapsuleCollider>& fields) {
    fields.Extends<Collider>();
    fields.Add("Radius", &CapsuleCollider::radius);
    fields.Add("Height", &CapsuleCollider::height);
    fields.Add("Axis", &CapsuleCollider::axis);
}

void CapsuleCollider::SetRadius(float value) {
    radius = value;
    Changed();
}

void CapsuleCollider::SetHeight(float value) {
    height = value;
    Changed();
}

void CapsuleCollider::SetAxis(int value) {
    // Kept within 0 to 2: 5 becomes 2 and -1 becomes 0.
    axis = Clamp(value, 0, 2);
    Changed();
}

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape shape;
    shape.Is = ColliderShape::Kind::Capsule;
    shape.Center = Center();
    shape.Radius = radius;
    // The height counts both round ends, so it cannot be less than twice the radius: radius 0.5
    // with height 0.6 gives 1. The stored height is left alone, so radius and height can be set in
    // either order with the same result.
    shape.Height = std::max(height, 2 * radius);
    shape.Axis = axis;
    return shape;
}

void MeshCollider::Describe(Fields<MeshCollider>& fields) {
    fields.Extends<Collider>();
    fields.Add("Mesh", &MeshCollider::mesh);
}

void MeshCollider::SetMesh(std::shared_ptr<engine::Mesh> value) {
    // The pointer is shared, so the collider keeps its mesh alive until another is set.
    mesh = std::move(value);
    Changed();
}

ColliderShape MeshCollider::Shape() const {
    ColliderShape shape;
    shape.Is = ColliderShape::Kind::Mesh;
    shape.Center = Center();
    shape.Mesh = mesh;
    return shape;
}

}  // namespace engine
