#pragma once

#include <string>
#include <string_view>

#include "engine/core/Fields.h"

#define UPDRAFT_JOIN_NAME(a, b) a##b
#define UPDRAFT_STORED_NAME(line, Class, name, flags)                        \
    [[maybe_unused]] static const bool UPDRAFT_JOIN_NAME(storedName, line) = \
        ::game::RegisterStoredName(&::engine::TypeOf<Class>, name, flags)

/// Gives an enumeration (or a map, a list) the dotted name that stands for it in stored text:
///     REGISTER_STORED_NAME(LanguageType, "Managers.Localization.LanguageType");
/// A record takes its name from `StoredAs` in its field table instead. Goes in a .cpp, inside its namespace.
#define REGISTER_STORED_NAME(Class, name) UPDRAFT_STORED_NAME(__LINE__, Class, name, false)
/// The same for an enumeration whose members are bits, written as the names of those that are set: "Red,Blue".
#define REGISTER_STORED_FLAGS(Class, name) UPDRAFT_STORED_NAME(__LINE__, Class, name, true)

namespace game {

/// The name that stands for a type in the save text's "$type": "System.Int32", "System.Single" and the other plain
/// kinds; a record's `StoredAs` name, or its own; a registered name; and for the rest a name built from those of
/// the types inside, such as "System.Collections.Generic.List[System.Int32]".
std::string StoredName(const engine::Type& type);

/// The type among those that a name may stand for in a place of type `declared`: the plain kinds, registered names,
/// `declared` itself and what it holds, and the registered classes derived from a record among them. Null when the
/// name stands for none of them.
const engine::Type* ResolveStoredName(std::string_view name, const engine::Type* declared);

bool RegisterStoredName(engine::TypeGetter type, const char* name, bool flags);
/// Whether an enumeration was registered as one of bits.
bool IsFlags(const engine::Type& type);

}  // namespace game
