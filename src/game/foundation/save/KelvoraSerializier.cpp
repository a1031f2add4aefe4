/*
 * Passes values between the game and JSON text; `Json::Parse` finishes before any reading starts,
 * so malformed text throws before `into` is touched.
 */
#include "game/foundation/save/KelvoraSerializier.h"

#include "game/foundation/save/ObjectGraph.h"

namespace game {

std::string KelvoraSerializier::JSONSerialize(engine::Value value) {
    return WriteGraph(value, true);
}

engine::Boxed KelvoraSerializier::JSONDeserialize(std::string_view text, const engine::Type* hint) {
    return ReadGraphAny(Json::Parse(text), hint);
}

void KelvoraSerializier::JSONDeserializeInto(std::string_view text, engine::Value into) {
    ReadGraph(Json::Parse(text), into);
}

}  // namespace game
