#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

class BaseNPC;

enum class PhraseType { Greeting = 0, Alarm = 1, RunOut = 2, Attack = 3 };

/// An NPC's voice: a phrase of a kind is said with its chance; a said one blocks talking for twice its length, an
/// unsaid one for its length.
class TalkingObject : public engine::Component {
public:
    static constexpr float SuccessfulPhraseCooldownCounter = 2;

    struct Phrase {
        PhraseType Type = PhraseType::Greeting;
        std::vector<std::shared_ptr<engine::AudioClip>> Clips;
        float ChanceToProc = 1;

        static void Describe(engine::Fields<Phrase>& fields);
    };

    std::vector<Phrase> Phrases;

    static void Describe(engine::Fields<TalkingObject>& fields);

    /// Whether it said something.
    bool TalkPhraseOfType(PhraseType type);
    /// While its NPC runs the simple controller.
    bool IsGreetingAvaible() const;
    double NextAvaibleTalkTime() const { return nextAvaibleTalkTime; }
    /// The draws, for tests; uniform in [0, 1] by default.
    std::function<float()> Draw;

private:
    void OnCreate() override;

    double nextAvaibleTalkTime = 0;
    engine::Ref<engine::AudioSource> audioSource;
    mutable engine::Ref<BaseNPC> parentNPC;
};

}  // namespace game
