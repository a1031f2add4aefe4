#pragma once

#include <string>
#include <string_view>

#include "engine/core/Type.h"
#include "game/foundation/save/Json.h"

// The object graph of the save text, driven by the field tables. A record is written as an object of its fields, those
// of a derived class before those of its base; a place that holds a type other than its own (or any type) names the
// type in "$type", wrapping a value that is not an object as {"$content": value, "$type": name}; an object reached
// from more than one place is written in full once, with "$id", and as {"$ref": id} everywhere after.
namespace game {

/// Members of these names are marks of the format, never fields or map keys.
bool IsReservedMember(std::string_view name);

/// The text of a value. With `declaredAny` the value stands where any type may, so "$type" always names it.
/// A `Ref` is written as "$ref" to an object written before it, or as null when there is none.
/// Throws `SerializerError` for values nested deeper than the text may be.
std::string WriteGraph(engine::Value value, bool declaredAny);

/// Fills a value from parsed text, reading each record's fields in the order of its table, so that an object counts
/// as defined as soon as its reading begins. Throws `SerializerError` for a "$type" that names no class allowed in its
/// place (only the place's own and those derived from it are), and for a "$ref" to nothing defined before it or to an
/// object of another class. A value of the wrong shape leaves its place as it was, with a warning.
void ReadGraph(const Json& text, engine::Value into);

/// A value for a place that holds any type, of the type that "$type" names (see `ResolveStoredName` for `hint`).
/// A text without "$type" gives a plain kind when it is a number, a boolean or a text. Empty for null, and for what
/// cannot be typed.
engine::Boxed ReadGraphAny(const Json& text, const engine::Type* hint);

}  // namespace game
