/*
 * Keeps the tree of objects, their transforms and their components in step. Local position,
 * rotation and scale are the stored truth; the world matrix is a cache that a change marks stale
 * down the tree and the next read rebuilds from the parents. Changes to the tree or the switches
 * end in one activity check, which hands the object to the world to be enabled or disabled.
 * Physics reports enter here and are passed on to the components.
 */
#include "engine/scene/Object.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Type.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

void RequireFinite(const Vec3& value, const char* what) {
    if (!IsFinite(value)) throw std::invalid_argument(fmt::format("{} must be finite", what));
}

void RequireFinite(const Quat& value) {
    if (!IsFinite(value)) throw std::invalid_argument("a rotation must be finite");
}

}  // namespace

Object::Object(engine::World& world, std::string name)
    : Name(std::move(name)), world(&world), instanceId(++world.madeObjects) {}

Object::~Object() {
    Expire();
    // Components may look at their object as they go, so they go first, newest first.
    while (!components.empty()) components.pop_back();
    while (!children.empty()) children.pop_back();
}

Scene* Object::Scene() const {
    const Object* root = this;
    while (root->parent) root = root->parent;
    return root->scene;
}

void Object::SetActive(bool active) {
    if (activeSelf == active) return;
    activeSelf = active;
    // A root takes its scene's loaded state in place of a parent's activity; with neither parent
    // nor scene it counts as inactive.
    const bool parentActive = parent ? parent->activeInHierarchy : (scene != nullptr && scene->Loaded());
    UpdateActivity(parentActive);
}

void Object::UpdateActivity(bool parentActive) {
    const bool should = parentActive && activeSelf && !isTemplate;
    // Nothing goes on to the world unless the effective state changes: switching on a child of an
    // inactive parent only records the switch. `activeInHierarchy` is not set here but left to the
    // world.
    if (should == activeInHierarchy) return;
    if (should) {
        world->CreateAndEnable(*this);
    } else {
        world->Disable(*this);
    }
}

void Object::SetParent(Object* newParent, bool keepWorldPose) {
    if (newParent == parent) return;
    // `IsChildOf` counts the object itself, so this refuses both itself and anything below it,
    // which would close the tree into a loop.
    if (newParent && newParent->IsChildOf(*this)) throw std::invalid_argument("an object cannot be its own parent");
    // The pose and the scene are both found through the parents, so they are read before the
    // object is detached.
    const Vec3 position = Position();
    const Quat rotation = Rotation();
    engine::Scene* home = Scene();

    // Owns the object between the two lists; erasing the entry without moving it out first would
    // destroy the object and its tree.
    std::unique_ptr<Object> self;
    if (parent) {
        auto& siblings = parent->children;
        auto found = std::ranges::find_if(siblings, [this](const auto& child) { return child.get() == this; });
        self = std::move(*found);
        siblings.erase(found);
    } else if (scene) {
        auto& roots = scene->roots;
        auto found = std::ranges::find_if(roots, [this](const auto& root) { return root.get() == this; });
        self = std::move(*found);
        roots.erase(found);
    } else {
        throw std::logic_error(fmt::format("'{}' belongs to nothing and cannot move", Name));
    }

    parent = newParent;
    if (newParent) {
        // Only a root stores its scene; the others find it by walking up.
        scene = nullptr;
        isTemplate = newParent->isTemplate;
        newParent->children.push_back(std::move(self));
    } else {
        scene = home ? home : world->ActiveScene();
        scene->roots.push_back(std::move(self));
    }
    // Position and rotation are kept, but the local scale is not adjusted, so under a scaled
    // parent the world scale changes.
    if (keepWorldPose) {
        SetPose(position, rotation);
    } else {
        // The local values are the same, yet under another parent they mean another world pose.
        MarkPoseChanged();
    }
    // Comes last, so that whatever the world runs in response finds the new parent and pose in
    // place.
    UpdateActivity(parent ? parent->activeInHierarchy : scene->Loaded());
}

int Object::SiblingIndex() const {
    const auto& siblings = parent ? parent->children : scene->roots;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

Object& Object::Root() {
    Object* root = this;
    while (root->parent) root = root->parent;
    return *root;
}

bool Object::IsChildOf(const Object& ancestor) const {
    for (const Object* at = this; at; at = at->parent) {
        if (at == &ancestor) return true;
    }
    return false;
}

std::string Object::Path() const {
    return parent ? parent->Path() + "/" + Name : Name;
}

Object& Object::AddChild(std::string name) {
    auto child = std::unique_ptr<Object>(new Object(*world, std::move(name)));
    Object& added = *child;
    added.parent = this;
    added.isTemplate = isTemplate;
    children.push_back(std::move(child));
    added.UpdateActivity(activeInHierarchy);
    return added;
}

// Takes the path a name at a time: "../Wheel" goes to the parent, then to its child Wheel. An
// empty path gives the object itself, and going above the root gives null.
Object* Object::Find(std::string_view path) {
    Object* at = this;
    while (at && !path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty parts are skipped, so "a//b" equals "a/b" and a leading slash does not start from
        // the root.
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            at = at->parent;
            continue;
        }
        Object* next = nullptr;
        for (const auto& child : at->children) {
            // A doomed child is passed over, so a replacement of the same name is found in the
            // same frame.
            if (child->Name == name && !child->doomed) {
                next = child.get();
                break;
            }
        }
        at = next;
    }
    return at;
}

void Object::Destroy() {
    if (doomed) return;
    doomed = true;
    world->Doom(*this);
}

// The transform.

void Object::SetLocalPosition(const Vec3& position) {
    RequireFinite(position, "a position");
    localPosition = position;
    MarkPoseChanged();
}

void Object::SetLocalRotation(const Quat& rotation) {
    RequireFinite(rotation);
    localRotation = Normalized(rotation);
    MarkPoseChanged();
}

void Object::SetLocalScale(const Vec3& scale) {
    RequireFinite(scale, "a scale");
    localScale = scale;
    MarkPoseChanged();
}

void Object::SetLocalPose(const Vec3& position, const Quat& rotation) {
    // Both values are checked before either is stored, so a throw leaves the old pose whole.
    RequireFinite(position, "a position");
    RequireFinite(rotation);
    localPosition = position;
    localRotation = Normalized(rotation);
    MarkPoseChanged();
}

Vec3 Object::Position() const {
    return Vec3(LocalToWorld()[3]);
}

Quat Object::Rotation() const {
    // Built from the quaternions, not the matrix, whose axes also carry the scale.
    return parent ? Normalized(parent->Rotation() * localRotation) : localRotation;
}

Vec3 Object::LossyScale() const {
    return parent ? parent->LossyScale() * localScale : localScale;
}

void Object::SetPosition(const Vec3& position) {
    // With an unrotated parent at x = 10 and scale 2, a world x of 14 is stored as (14 - 10) / 2 =
    // 2.
    SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
}

void Object::SetRotation(const Quat& rotation) {
    RequireFinite(rotation);
    // The world rotation is the parent's times the local one, so the parent's is undone from the
    // left.
    SetLocalRotation(parent ? Inverse(parent->Rotation()) * rotation : rotation);
}

void Object::SetPose(const Vec3& position, const Quat& rotation) {
    RequireFinite(position, "a position");
    RequireFinite(rotation);
    if (!parent) {
        SetLocalPose(position, rotation);
        return;
    }
    // One local change for both parts, so the pose version rises by one, not two.
    SetLocalPose(parent->InverseTransformPoint(position), Inverse(parent->Rotation()) * rotation);
}

const Mat4& Object::LocalToWorld() const {
    if (poseDirty) {
        const Mat4 local = Compose(localPosition, localRotation, localScale);
        // Asking the parent rebuilds its stale matrix first, and so on up to the first clean one.
        localToWorld = parent ? parent->LocalToWorld() * local : local;
        poseDirty = false;
    }
    return localToWorld;
}

Mat4 Object::WorldToLocal() const {
    return glm::inverse(LocalToWorld());
}

Vec3 Object::TransformPoint(const Vec3& local) const {
    // The 1 in w lets the translation apply.
    return Vec3(LocalToWorld() * Vec4(local, 1));
}

Vec3 Object::InverseTransformPoint(const Vec3& point) const {
    return Vec3(WorldToLocal() * Vec4(point, 1));
}

void Object::LookAt(const Vec3& target, const Vec3& up) {
    SetRotation(LookRotation(target - Position(), up));
}

void Object::MarkPoseChanged() {
    // Counted even when the matrix is stale already: two moves with no read between add 2 here,
    // but at most 1 to each child.
    ++poseVersion;
    if (poseWatcher) poseWatcher->PoseChanged(*this);
    // Only reading the matrix makes an object clean, and that cleans its parents first: below a dirty object all
    // are dirty, and none has been read since it counted its change.
    if (poseDirty) return;
    poseDirty = true;
    for (const auto& child : children) child->MarkPoseChanged();
}

// Components.

Component& Object::Add(const Type& type) {
    if (!type.MakeTracked) throw std::invalid_argument(fmt::format("'{}' cannot be made", type.Name));
    std::unique_ptr<Tracked> made(type.MakeTracked());
    auto* component = dynamic_cast<Component*>(made.get());
    // Ownership is released only after this check, so an instance of the wrong kind is freed by
    // the throw.
    if (!component) throw std::invalid_argument(fmt::format("'{}' is not a component", type.Name));
    made.release();
    return Attach(std::unique_ptr<Component>(component), type);
}

Component& Object::Attach(std::unique_ptr<Component> component, const Type& type) {
    Component& added = *component;
    added.owner = this;
    added.SetClass(type);
    added.order = type.Order;
    added.sequence = world->sequence++;
    components.push_back(std::move(component));
    // The owner, class and order are set and the component is in the list by now, since the world
    // may work with it at once.
    if (activeInHierarchy) world->CreateAndEnable(*this);
    return added;
}

void Object::Visit(const std::function<void(Object&)>& visit, bool includeInactive) {
    if (!includeInactive && !activeInHierarchy) return;
    visit(*this);
    // Goes by index with the size read anew, because `visit` may add children and move the list's
    // storage.
    for (size_t i = 0; i < children.size(); ++i) children[i]->Visit(visit, includeInactive);
}

bool Object::Hears(const Component& component) const {
    // Switching a component off does not end its contacts; switching its object off does.
    return activeInHierarchy && component.created && !component.doomed;
}

void Object::RaiseTrigger(TriggerPhase phase, Collider& other) {
    // Indexed by the phase, so the order must match `TriggerPhase`: Enter, Stay, Exit.
    static constexpr void (Component::*kHooks[])(Collider&) = {&Component::OnTriggerEnter, &Component::OnTriggerStay,
                                                               &Component::OnTriggerExit};
    const auto hook = kHooks[static_cast<int>(phase)];
    for (size_t i = 0; i < components.size(); ++i) {
        Component& component = *components[i];
        // Asked again before each call, since an earlier hook may have switched the object off or
        // doomed a later component. `Contain` keeps a throwing hook from silencing the rest.
        if (Hears(component)) Contain([&] { (component.*hook)(other); });
    }
}

void Object::RaiseContact(TriggerPhase phase, const Contact& contact) {
    static constexpr void (Component::*kHooks[])(const Contact&) = {
        &Component::OnContactEnter, &Component::OnContactStay, &Component::OnContactExit};
    const auto hook = kHooks[static_cast<int>(phase)];
    // By index, as a hook may add a component to this object; one added so is reached too if it
    // can hear by then.
    for (size_t i = 0; i < components.size(); ++i) {
        Component& component = *components[i];
        if (Hears(component)) Contain([&] { (component.*hook)(contact); });
    }
}

}  // namespace engine
