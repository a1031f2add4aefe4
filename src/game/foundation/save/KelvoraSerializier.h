#pragma once

#include <string>
#include <string_view>

#include "engine/core/Fields.h"
#include "game/foundation/save/Json.h"

namespace game {

/// The game's one way to the save text: values in and out of JSON with type and reference marks (ObjectGraph.h).
/// Each call starts afresh, so nothing is shared between calls. Failures throw `SerializerError`.
class KelvoraSerializier {
public:
    /// The text of a value that stands where any type may: its type is named in "$type".
    static std::string JSONSerialize(engine::Value value);
    template <class T>
    static std::string JSONSerialize(const T& value) {
        return JSONSerialize(engine::ValueOf(const_cast<T&>(value)));
    }

    /// The value of the type that the text's "$type" names; empty for null. `hint` is the type the caller wants,
    /// which lets the text name it, what it holds and the classes derived from it (see `ResolveStoredName`).
    /// An empty text fails with "No input".
    static engine::Boxed JSONDeserialize(std::string_view text, const engine::Type* hint = nullptr);

    /// A value of a type the caller knows, for content such as quests: the text needs no "$type" at the top.
    template <class T>
    static T JSONDeserialize(std::string_view text) {
        T value{};
        JSONDeserializeInto(text, engine::ValueOf(value));
        return value;
    }
    static void JSONDeserializeInto(std::string_view text, engine::Value into);
};

}  // namespace game
