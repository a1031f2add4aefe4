#pragma once

#include "engine/assets/Assets.h"
#include "engine/core/Fields.h"

namespace engine {

/// Fills values from content, by their field tables. What content leaves out keeps its default; what it gets wrong
/// is a `ContentError`.
class Reader {
public:
    /// Without assets, a field that names one is an error.
    explicit Reader(Assets* assets = nullptr) : assets(assets) {}
    virtual ~Reader() = default;

    template <class T>
    T Read(const Node& node) {
        T value{};
        Read(node, ValueOf(value));
        return value;
    }
    void Read(const Node& node, Value into);

    /// Reads a map into a record, but for the keys that the caller deals with.
    void ReadFields(const Node& map, Value record, std::initializer_list<std::string_view> skip = {});

    /// The registered, concrete class that `name` stands for, which must derive from `base`.
    static const Type& ClassNamed(std::string_view name, const Node& where, const Type& base);

protected:
    /// References mean something only among objects; see `SceneReader`.
    virtual void ReadReference(const Node& node, Value into);

private:
    void ReadEnum(const Node& node, Value into);
    void ReadList(const Node& node, Value into);
    void ReadMap(const Node& node, Value into);
    void ReadOwned(const Node& node, Value into);
    void ReadAsset(const Node& node, Value into);

    Assets* assets;
};

}  // namespace engine
