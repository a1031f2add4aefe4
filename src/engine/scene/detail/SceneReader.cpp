/*
 * Turns parsed descriptions into trees of objects with their components, and duplicates existing
 * trees. Building runs in two phases: each description is first expanded over what it extends and
 * its model, then its objects and components are made while paths to other objects are only
 * queued. Resolve must follow once the whole tree stands, because a path may lead to an object
 * described later. Copying also takes two passes, structure first and field values second, for the
 * same reason. Failures are raised on the node at fault, so they point into the content.
 */
#include "engine/scene/detail/SceneReader.h"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "engine/assets/Assets.h"
#include "engine/assets/Model.h"
#include "engine/core/Fields.h"
#include "engine/core/Names.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

/// How deep templates may extend each other before it must be a loop.
constexpr size_t kDeepestExtension = 32;

const std::initializer_list<std::string_view> kObjectKeys = {
    "extends", "model", "name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"};

/// "BoxCollider bumper" names a BoxCollider.
std::string_view ClassOfKey(std::string_view key) {
    // Without a space, find returns npos and the whole key is the class. The word after the space
    // keeps keys distinct, so one object can hold both "BoxCollider" and "BoxCollider bumper".
    return key.substr(0, key.find(' '));
}

}  // namespace

SceneReader::SceneReader(World& world, bool asTemplate)
    : Reader(&world.GetAssets()), world(world), asTemplate(asTemplate) {}

// Returns only what lies beneath the description; the caller merges the description on top. From
// weakest to strongest the layers are: what the extended file itself extends, that file's model,
// the file's own keys, then this description's model.
Node SceneReader::ExtendsOf(const Node& description, std::vector<std::string>& chain) {
    Node base = Node::Map();
    if (const Node* extends = description.Find("extends")) {
        const std::string& path = world.GetAssets().Require(*extends);
        // The chain holds the files being expanded right now. If a extends b and b extends a, the
        // chain is a, b when a comes up again, and the failure lands on b's "extends". The size
        // limit ends the recursion with the same message.
        if (std::ranges::find(chain, path) != chain.end() || chain.size() > kDeepestExtension) {
            extends->Fail(fmt::format("'{}' extends itself", path));
        }
        chain.push_back(path);
        const Node& file = world.GetAssets().Yaml(path);
        base = Merge(ExtendsOf(file, chain), file);
        chain.pop_back();
        // The merge brought in the file's own "extends", which the recursion has already followed.
        base.Remove("extends");
    }
    if (const Node* model = description.Find("model")) {
        const std::string& path = world.GetAssets().Require(*model);
        try {
            base = Merge(base, DescribeModel(world.GetAssets(), path));
        } catch (const ContentError& error) {
            // Failing again here ties the model's error to the description that asked for it.
            model->Fail(error.what());
        }
    }
    return base;
}

Node SceneReader::Expand(const Node& description) {
    // Null passes, so a scene root with nothing after its name becomes an object with default
    // values.
    if (!description.IsMap() && !description.IsNull()) description.Fail("an object is a map of its parts");
    std::vector<std::string> chain;
    Node expanded = Merge(ExtendsOf(description, chain), description);
    expanded.Remove("extends");
    expanded.Remove("model");
    return expanded;
}

// The given name is the key from the parent map; a "name" in the description replaces it.
std::unique_ptr<Object> SceneReader::Build(const Node& description, std::string name) {
    auto object = std::unique_ptr<Object>(new Object(world, std::move(name)));
    object->isTemplate = asTemplate;
    BuildInto(*object, Expand(description));
    return object;
}

// Expects a description that is already expanded. Components are read before children exist, so a
// component's path to its own child can't be looked up yet.
void SceneReader::BuildInto(Object& object, const Node& description) {
    description.AllowKeys(kObjectKeys);
    if (const Node* name = description.Find("name")) object.Name = name->Text();
    if (const Node* tag = description.Find("tag")) object.Tag = tag->Text();
    if (const Node* layer = description.Find("layer")) object.Layer = ReadLayer(*layer);
    if (const Node* active = description.Find("active")) object.activeSelf = active->Bool();
    if (const Node* position = description.Find("position")) object.localPosition = position->AsVec3();
    if (const Node* rotation = description.Find("rotation")) object.localRotation = rotation->AsRotation();
    if (const Node* scale = description.Find("scale")) object.localScale = scale->AsVec3();
    if (const Node* components = description.Find("components")) ReadComponents(object, *components);
    if (const Node* children = description.Find("children")) {
        if (!children->IsMap()) children->Fail("children are a map from their names to their descriptions");
        for (const Node::Entry& entry : children->Entries()) {
            if (entry.Value.IsNull()) continue;  // a derived template may drop a child by naming it with nothing
            auto child = std::unique_ptr<Object>(new Object(world, entry.Name()));
            child->isTemplate = asTemplate;
            child->parent = &object;
            BuildInto(*child, Expand(entry.Value));
            object.children.push_back(std::move(child));
        }
    }
}

void SceneReader::ReadComponents(Object& object, const Node& components) {
    if (!components.IsMap()) components.Fail("components are a map from their classes to their fields");
    for (const Node::Entry& entry : components.Entries()) {
        // "~" drops an inherited component, while a null value further down still adds one with
        // its default fields. For children it is null that drops.
        if (entry.Value.IsScalar() && entry.Value.Text() == "~") continue;
        const Type& type = ClassNamed(ClassOfKey(entry.Name()), entry.Key, TypeOf<Component>());
        // Held here until the cast succeeds, so a class that is not a component is freed when Fail
        // throws. After the release the object's list owns it.
        std::unique_ptr<Tracked> made(type.MakeTracked());
        auto* component = dynamic_cast<Component*>(made.get());
        if (!component) entry.Key.Fail(fmt::format("'{}' is not a component", type.Name));
        made.release();
        component->owner = &object;
        component->SetClass(type);
        component->order = type.Order;
        component->sequence = world.sequence++;
        object.components.emplace_back(component);

        if (entry.Value.IsNull()) continue;
        if (!entry.Value.IsMap()) entry.Value.Fail(fmt::format("{}'s fields are a map", type.Name));
        if (const Node* enabled = entry.Value.Find("Enabled")) component->enabled = enabled->Bool();
        // ReadReference takes its starting object from here while the fields are read. The old
        // value is put back on the throwing path too, so no later read starts from the wrong
        // object.
        Object* outer = std::exchange(current, &object);
        try {
            // Casting to void* gives the address of the complete object, which may differ from
            // that of its Component base. "Enabled" is excluded because it was applied above.
            ReadFields(entry.Value, {&type, dynamic_cast<void*>(component)}, {"Enabled"});
        } catch (...) {
            current = outer;
            throw;
        }
        current = outer;
    }
}

void SceneReader::ReadReference(const Node& node, Value into) {
    // A null or empty path leaves the field as it was constructed.
    if (node.IsNull() || node.Text().empty()) return;
    if (!current) node.Fail("a reference needs an object to start from");
    // The target address lies inside the component, so the component must stay alive until
    // Resolve.
    pending.push_back({node, into, current});
}

void SceneReader::Resolve(std::span<const std::unique_ptr<Object>> roots) {
    // The queue is emptied up front, so a failure leaves nothing behind and a second call handles
    // only newer references.
    for (const Pending& reference : std::exchange(pending, {})) {
        const std::string& path = reference.Path.Text();
        Object* target = nullptr;
        if (path.starts_with('/')) {
            const std::string_view rest = std::string_view(path).substr(1);
            const size_t slash = rest.find('/');
            for (const auto& root : roots) {
                if (root->Name != rest.substr(0, slash)) continue;
                // For "/Door/Hinge", the root must be named "Door" and is asked for "Hinge";
                // "/Door" alone means the root itself. If several roots share the name, the search
                // goes on until one has the rest of the path.
                target = slash == std::string_view::npos ? root.get() : root->Find(rest.substr(slash + 1));
                if (target) break;
            }
        } else {
            target = reference.From->Find(path);
        }
        if (!target) reference.Path.Fail(fmt::format("there is no object at '{}'", path));

        const Type& type = *reference.Into.Of;
        // The object itself is offered first, then its components in order, and the first that the
        // field's type accepts wins.
        if (type.Point(reference.Into.Data, target)) continue;
        bool pointed = false;
        for (const auto& component : target->components) {
            if (type.Point(reference.Into.Data, component.get())) {
                pointed = true;
                break;
            }
        }
        if (!pointed) reference.Path.Fail(fmt::format("'{}' has no {}", path, type.Name));
    }
}

void SceneReader::ReadScene(World& world, const Node& file, Scene& scene) {
    file.AllowKeys({"settings", "objects"});
    scene.settings = std::make_unique<Node>(file.Find("settings") ? *file.Find("settings") : Node::Map());
    SceneReader reader(world, false);
    if (const Node* objects = file.Find("objects")) {
        if (!objects->IsMap()) objects->Fail("objects are a map from their names to their descriptions");
        for (const Node::Entry& entry : objects->Entries()) {
            auto root = reader.Build(entry.Value, entry.Name());
            root->scene = &scene;
            scene.roots.push_back(std::move(root));
        }
    }
    // Runs after the last root is in, so a reference may lead to any root of the file, whatever
    // their order.
    reader.Resolve(scene.roots);
}

// The new root has no parent and no scene set here; placing it is left to the caller.
std::unique_ptr<Object> SceneReader::CopyTree(World& world, const Object& original, bool asTemplate) {
    std::map<const Tracked*, Tracked*> copies;
    std::vector<std::pair<const Component*, Component*>> components;

    const std::function<std::unique_ptr<Object>(const Object&, Object*)> copyObject = [&](const Object& from,
                                                                                          Object* parent) {
        auto to = std::unique_ptr<Object>(new Object(world, from.Name));
        to->Tag = from.Tag;
        to->Layer = from.Layer;
        to->activeSelf = from.activeSelf;
        to->isTemplate = asTemplate;
        to->parent = parent;
        to->localPosition = from.localPosition;
        to->localRotation = from.localRotation;
        to->localScale = from.localScale;
        copies[&from] = to.get();
        for (const auto& component : from.components) {
            // Doomed components and children are left out and get no entry in the map, so
            // references to them are not redirected.
            if (component->doomed) continue;
            const Type& type = *component->type;
            auto* made = dynamic_cast<Component*>(type.MakeTracked());
            made->owner = to.get();
            made->SetClass(type);
            made->order = component->order;
            made->sequence = world.sequence++;
            made->enabled = component->enabled;
            to->components.emplace_back(made);
            copies[component.get()] = made;
            components.emplace_back(component.get(), made);
        }
        for (const auto& child : from.children) {
            if (!child->doomed) to->children.push_back(copyObject(*child, to.get()));
        }
        return to;
    };
    std::unique_ptr<Object> root = copyObject(original, nullptr);

    // If a turret's component refers to its own barrel and to a player outside the tree, the copy
    // refers to the new barrel and the same player. Null is not in the map and stays null.
    const Remap remap = [&copies](Tracked* target) -> Tracked* {
        const auto found = copies.find(target);
        return found == copies.end() ? target : found->second;
    };
    // Values wait until every copy is in the map; otherwise a reference to a later sibling would
    // keep pointing into the original.
    for (const auto& [from, to] : components) {
        CopyValue(*from->type, dynamic_cast<void*>(to), dynamic_cast<const void*>(from), remap);
    }
    return root;
}

}  // namespace engine
