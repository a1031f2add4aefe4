#pragma once

#include <memory>
#include <string>

#include "engine/scene/Object.h"

namespace engine {

class Assets;
class Node;

/// An object tree kept aside to be copied, read from a YAML file:
///     extends: templates/people/Person.yaml   # another template, laid under this one
///     model: models/people/hero.glb           # its nodes become children with renderers
///     layer: Character
///     tag: Player
///     active: true
///     components:
///       Rigidbody: {Mass: 70}
///       BoxCollider bumper: {Size: [2, 1, 1]}  # a second of a kind takes a label after a space
///     children:
///       Head: {position: [0, 1.7, 0], extends: ...}
/// Maps merge key by key, so a derived template or a scene's placement changes only what it names.
/// A template's parts never come to life, so its components can be read without a copy.
class Template {
public:
    Template();
    ~Template();

    static std::shared_ptr<Template> Load(Assets& assets, const std::string& path);
    /// A template of an object written out in full, such as a scene's entry.
    static std::shared_ptr<Template> FromNode(engine::World& world, const Node& description, std::string name);

    const std::string& Path() const { return path; }
    Object& Root() const { return *root; }
    /// The first component of the root that is a `T`.
    template <class T>
    T* Get() const {
        return root->Get<T>();
    }

private:
    friend class World;

    std::string path;
    std::unique_ptr<Object> root;
};

/// A reference to a template, as a field: "templates/x.yaml". Empty is allowed unless the field is required.
using TemplateRef = std::shared_ptr<Template>;

}  // namespace engine
