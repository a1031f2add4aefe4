#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Node.h"
#include "engine/assets/Reader.h"

namespace engine {

class Object;
class Scene;
class World;

/// Builds object trees from descriptions, resolves the paths that their references are written as, and copies
/// trees with references inside them pointed at the copy.
class SceneReader : public Reader {
public:
    SceneReader(World& world, bool asTemplate);

    /// The description with what it extends and the model it shows laid underneath, all the way down.
    Node Expand(const Node& description);
    /// An object and everything below it. References wait for `Resolve`.
    std::unique_ptr<Object> Build(const Node& description, std::string name);
    /// Points every reference read so far at its target; `roots` are what a leading "/" starts from.
    void Resolve(std::span<const std::unique_ptr<Object>> roots);

    /// A file's objects into a scene that is not loaded yet.
    static void ReadScene(World& world, const Node& file, Scene& scene);
    /// A deep copy; references to parts of the original point to the same parts of the copy.
    static std::unique_ptr<Object> CopyTree(World& world, const Object& original, bool asTemplate);

protected:
    void ReadReference(const Node& node, Value into) override;

private:
    struct Pending {
        Node Path;
        Value Into;
        Object* From;
    };

    void BuildInto(Object& object, const Node& description);
    void ReadComponents(Object& object, const Node& components);
    Node ExtendsOf(const Node& description, std::vector<std::string>& chain);

    World& world;
    bool asTemplate;
    Object* current = nullptr;
    std::vector<Pending> pending;
};

}  // namespace engine
