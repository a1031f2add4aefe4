#pragma once

#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class CanvasGroup;
struct AudioClip;
}  // namespace engine

namespace game {

/// The menu's panel that asks once, on the first visit after the benchmark, for the privacy policy to be
/// confirmed; the confirmation is stored as "PPConfirmed". The music is muted while it is up.
class PrivacyViewController : public engine::Component {
public:
    static constexpr const char* ConfirmedKey = "PPConfirmed";

    engine::Ref<engine::CanvasGroup> m_CanvasGroup;
    std::shared_ptr<engine::AudioClip> m_AcceptSound;

    static void Describe(engine::Fields<PrivacyViewController>& fields);

    void Confirm();

private:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
};

/// Shows or hides a panel: see-through and deaf to pointers when hidden.
void ShowPrivacyPanel(engine::CanvasGroup& panel, bool shown);
/// After a confirmation: the accept sound once at the panel, then, when it has played, the music back and the
/// panel's object off.
engine::Routine AcceptSequence(std::shared_ptr<engine::AudioClip> sound, engine::Ref<engine::Object> panel);

}  // namespace game
