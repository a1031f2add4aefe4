#pragma once

#include "engine/core/Type.h"

namespace game {

/// Gives a value read from the store to a place of the type the caller asked for, as the store's readers do: the same
/// type as it is; a record to a pointer of a class it derives from; and between the plain kinds the usual
/// conversions: numbers to numbers (a fraction rounded half to even for an integer), numbers and booleans, texts that
/// hold a number or "True" / "False", enumeration members and their numbers or names, dates and their text.
/// False, leaving `into` as it was, when it cannot: the value does not fit, a text holds no such thing, the kinds
/// do not convert.
bool ConvertStoredValue(const engine::Boxed& from, engine::Value into);

}  // namespace game
