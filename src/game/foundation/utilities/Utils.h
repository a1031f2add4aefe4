#pragma once

namespace engine {
class Object;
}

namespace game {

class Utils {
public:
    /// Gives `subject` and its parts the local pose of `ethalon`'s: each child of `ethalon` is paired with the child
    /// of the same index if it has the same name, else with the child of that name; children without a partner are
    /// passed over.
    static void CopyTransforms(const engine::Object& ethalon, engine::Object& subject);
};

}  // namespace game
