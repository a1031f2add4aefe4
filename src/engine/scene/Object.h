#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {

class Collider;
class Component;
class Scene;
class World;
struct Contact;

enum class TriggerPhase { Enter, Stay, Exit };

/// Hears every change of a watched object's world pose, whoever makes it, so that an engine part that mirrors
/// objects (the physics) touches only those that moved.
class PoseWatcher {
public:
    virtual void PoseChanged(Object& object) = 0;

protected:
    ~PoseWatcher() = default;
};

/// A thing in a scene: a transform, a place in a tree, and components. Its parent owns it; a root belongs to its
/// scene. Everything else holds a `Ref<Object>`.
class Object : public Tracked {
public:
    std::string Name;
    std::string Tag;
    int Layer = 0;  ///< 0 to 31; see Layers.h

    ~Object() override;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    engine::World& World() const { return *world; }
    /// The scene it belongs to; null for a template's parts.
    engine::Scene* Scene() const;

    // The switch and the tree.

    /// Its own switch.
    bool ActiveSelf() const { return activeSelf; }
    /// Its switch and those of all its parents are on.
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool active);

    Object* Parent() const { return parent; }
    /// Keeps the world pose unless told otherwise. Null makes it a root of its scene.
    void SetParent(Object* newParent, bool keepWorldPose = true);
    std::span<const std::unique_ptr<Object>> Children() const { return children; }
    int SiblingIndex() const;
    Object& Root();
    bool IsChildOf(const Object& ancestor) const;  ///< itself included
    /// Names from the scene's root down, joined by "/".
    std::string Path() const;
    /// Unique among the objects its world has made while it runs: they are numbered from 1 as they are made.
    uint32_t InstanceID() const { return instanceId; }

    /// A new child, active, at local zero.
    Object& AddChild(std::string name);
    /// Among the children, and below them through "a/b"; ".." goes up. Inactive ones too.
    Object* Find(std::string_view path);

    /// Destroys the object and its tree at the end of the frame. It is detached and deactivated then.
    void Destroy();
    bool BeingDestroyed() const { return doomed; }

    // The transform. Rotations are unit quaternions, positions metres.

    const Vec3& LocalPosition() const { return localPosition; }
    const Quat& LocalRotation() const { return localRotation; }
    const Vec3& LocalScale() const { return localScale; }
    void SetLocalPosition(const Vec3& position);
    void SetLocalRotation(const Quat& rotation);
    void SetLocalScale(const Vec3& scale);
    void SetLocalPose(const Vec3& position, const Quat& rotation);

    Vec3 Position() const;
    Quat Rotation() const;
    /// The world scale along the object's own axes, ignoring shear.
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& position);
    void SetRotation(const Quat& rotation);
    void SetPose(const Vec3& position, const Quat& rotation);
    Vec3 EulerAngles() const { return engine::EulerAngles(Rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(Euler(degrees)); }

    Vec3 Forward() const { return Rotation() * kForward; }
    Vec3 Right() const { return Rotation() * kRight; }
    Vec3 Up() const { return Rotation() * kUp; }

    const Mat4& LocalToWorld() const;
    Mat4 WorldToLocal() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return Inverse(Rotation()) * world; }
    void Translate(const Vec3& offset) { SetPosition(Position() + offset); }
    void Rotate(const Quat& by) { SetRotation(Rotation() * by); }
    void LookAt(const Vec3& target, const Vec3& up = kUp);

    /// Counts the changes of its world pose, by anyone; the physics compares it to see a teleport.
    uint32_t PoseVersion() const { return poseVersion; }
    /// One watcher at a time; null ends the watch.
    void WatchPose(PoseWatcher* watcher) { poseWatcher = watcher; }

    // Components.

    template <class T, class... Args>
    T& Add(Args&&... args) {
        auto made = std::make_unique<T>(std::forward<Args>(args)...);
        return static_cast<T&>(Attach(std::move(made), TypeOf<T>()));
    }
    /// A new component of a class that content named.
    Component& Add(const Type& type);
    /// `type` is the component's own class.
    Component& Attach(std::unique_ptr<Component> component, const Type& type);
    std::span<const std::unique_ptr<Component>> Components() const { return components; }

    /// The first component that is a `T`, or null. `T` may be a base class or an interface.
    template <class T>
    T* Get() const;
    template <class T>
    std::vector<T*> GetAll() const;
    /// Depth first, itself first. Without `includeInactive`, inactive objects are passed over.
    template <class T>
    T* FindInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindAllInChildren(bool includeInactive = false) const;
    /// The same, added to the end of `found`: one list for a whole search.
    template <class T>
    void AppendAllInChildren(std::vector<T*>& found, bool includeInactive = false) const;
    /// Itself, then its parents.
    template <class T>
    T* FindInParents(bool includeInactive = false) const;

    /// Visits this object and those below it, depth first.
    void Visit(const std::function<void(Object&)>& visit, bool includeInactive = true);

    // What the physics reports.

    void RaiseTrigger(TriggerPhase phase, Collider& other);
    void RaiseContact(TriggerPhase phase, const Contact& contact);

private:
    friend class World;
    friend class Scene;
    friend class Component;
    friend class Template;
    friend class SceneReader;

    Object(engine::World& world, std::string name);

    void MarkPoseChanged();
    bool Hears(const Component& component) const;
    void UpdateActivity(bool parentActive);
    template <class T, class Visitor>
    bool Search(Visitor&& visit, bool includeInactive) const;
    /// `dynamic_cast<T*>`, learnt once for each class of component. Finding by type casts every component on the
    /// way, and most are not a `T`: a cast that fails walks all the class's bases comparing their names.
    template <class T>
    static T* As(Component& component);

    engine::World* world = nullptr;
    uint32_t instanceId = 0;
    engine::Scene* scene = nullptr;  ///< of a root; children ask their root
    Object* parent = nullptr;
    std::vector<std::unique_ptr<Object>> children;
    std::vector<std::unique_ptr<Component>> components;

    bool activeSelf = true;
    bool activeInHierarchy = false;
    bool doomed = false;
    bool isTemplate = false;  ///< a part of a template, which never comes to life

    Vec3 localPosition = kZero;
    Quat localRotation = kIdentity;
    Vec3 localScale = kOne;
    mutable Mat4 localToWorld{1};
    mutable bool poseDirty = true;
    uint32_t poseVersion = 0;
    PoseWatcher* poseWatcher = nullptr;
};

template <class T>
T* Object::As(Component& component) {
    // For each class of component, the place of its `T` within it, or none; a class's layout is fixed, so one cast
    // tells for all its components. Each thread learns its own.
    static constexpr int32_t kUnknown = INT32_MIN, kNone = INT32_MIN + 1;
    thread_local std::vector<int32_t> offsets;
    if (component.classIndex < 0) return dynamic_cast<T*>(&component);
    const auto index = static_cast<size_t>(component.classIndex);
    if (index >= offsets.size()) offsets.resize(index + 1, kUnknown);
    auto* const start = reinterpret_cast<std::byte*>(&component);
    if (offsets[index] == kUnknown) {
        T* cast = dynamic_cast<T*>(&component);
        offsets[index] = cast ? static_cast<int32_t>(reinterpret_cast<std::byte*>(cast) - start) : kNone;
        return cast;
    }
    return offsets[index] == kNone ? nullptr : reinterpret_cast<T*>(start + offsets[index]);
}

template <class T>
T* Object::Get() const {
    for (const auto& component : components) {
        if (auto* found = As<T>(*component); found && !component->doomed) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Object::GetAll() const {
    std::vector<T*> found;
    for (const auto& component : components) {
        if (auto* one = As<T>(*component); one && !component->doomed) found.push_back(one);
    }
    return found;
}

template <class T>
T* Object::FindInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy && !isTemplate) return nullptr;
    if (T* here = Get<T>()) return here;
    for (const auto& child : children) {
        if (!includeInactive && !child->activeSelf) continue;
        if (T* below = child->FindInChildren<T>(includeInactive)) return below;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Object::FindAllInChildren(bool includeInactive) const {
    std::vector<T*> found;
    AppendAllInChildren(found, includeInactive);
    return found;
}

template <class T>
void Object::AppendAllInChildren(std::vector<T*>& found, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy && !isTemplate) return;
    for (const auto& component : components) {
        if (auto* one = As<T>(*component); one && !component->doomed) found.push_back(one);
    }
    for (const auto& child : children) {
        if (!includeInactive && !child->activeSelf) continue;
        child->AppendAllInChildren(found, includeInactive);
    }
}

template <class T>
T* Object::FindInParents(bool includeInactive) const {
    for (const Object* at = this; at; at = at->parent) {
        if (!includeInactive && !at->activeInHierarchy && !at->isTemplate) continue;
        if (T* found = at->Get<T>()) return found;
    }
    return nullptr;
}

template <class T>
T* Component::Get() const {
    return owner->Get<T>();
}
template <class T>
T* Component::FindInParents(bool includeInactive) const {
    return owner->FindInParents<T>(includeInactive);
}
template <class T>
T* Component::FindInChildren(bool includeInactive) const {
    return owner->FindInChildren<T>(includeInactive);
}

}  // namespace engine
