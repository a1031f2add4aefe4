/*
 * Picks and plays an NPC's spoken lines. A request for a phrase type passes a cooldown check,
 * finds the phrase, picks a clip and makes a draw against its chance, and that result sets the
 * next cooldown. The cooldown is shared by all types, so one phrase can hold back another. The
 * greeting check stands apart: talking does not consult it.
 */
#include "game/npc/sensors/TalkingObject.h"

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/npc/BaseNPC.h"

namespace game {

REGISTER_TYPE(TalkingObject);

void TalkingObject::Phrase::Describe(engine::Fields<Phrase>& fields) {
    fields.Add("Type", &Phrase::Type);
    fields.Add("Clips", &Phrase::Clips);
    fields.Add("ChanceToProc", &Phrase::ChanceToProc);
}

void TalkingObject::Describe(engine::Fields<TalkingObject>& fields) {
    fields.Add("Phrases", &TalkingObject::Phrases);
}

void TalkingObject::OnCreate() {
    audioSource = Get<engine::AudioSource>();
}

bool TalkingObject::IsGreetingAvaible() const {
    // Looked up on first use and cached; while no parent is found, each call searches again and
    // the answer is false.
    if (!parentNPC) parentNPC = FindInParents<BaseNPC>(true);
    return parentNPC && parentNPC->CurrentControllerType() == BaseNPC::NPCControllerType::Simple;
}

bool TalkingObject::TalkPhraseOfType(PhraseType type) {
    const double now = World().Time().Now();
    if (now < nextAvaibleTalkTime) return false;
    const auto phrase = std::ranges::find_if(Phrases, [type](const Phrase& p) { return p.Type == type; });
    // Requests that fail here leave the cooldown as it was, so another type can be tried at once.
    if (phrase == Phrases.end() || phrase->Clips.empty()) return false;
    auto& random = engine::App().Random();
    const auto& clip = phrase->Clips[static_cast<size_t>(random.Range(0, static_cast<int>(phrase->Clips.size())))];
    if (!clip) return false;
    const float draw = Draw ? Draw() : random.Value();
    const bool said = draw <= phrase->ChanceToProc;
    if (said && audioSource) audioSource->PlayOneShot(clip);
    // With a 3 second clip, a draw of 0.2 against a chance of 0.5 speaks and blocks for 6 seconds;
    // a draw of 0.8 stays silent and blocks for 3.
    nextAvaibleTalkTime = now + clip->Length() * (said ? SuccessfulPhraseCooldownCounter : 1);
    return said;
}

}  // namespace game
