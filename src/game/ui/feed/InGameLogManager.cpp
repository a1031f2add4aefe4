/*
 * Turns game events into pooled text lines and feeds them to the screen one by one.
 * RegisterNewMessage fills a hidden line and appends it to messageStack; OnFrame moves the front
 * of that queue to showedMessage through ShowNext, which also starts a timed removal. A line
 * leaves either when its routine has waited out its life or when OnFrame finds too many up, and
 * both ways end in RemoveMessageImmediate, which hands the object back to the pool.
 */
#include "game/ui/feed/InGameLogManager.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"
#include "game/foundation/localization/LocalizationManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/ui/SingleInstance.h"
#include "game/ui/panels/UniversalYesNoPanel.h"

namespace game {

REGISTER_TYPE(InGameLogManager);

namespace {

/// The line as the player reads it. The whole filled line is the first key, so that a table can word a line as a
/// sentence of its own language; amounts cannot all be listed, so a line the table lacks is its kind's worded format
/// filled with the text (itself worded when the table has it); with neither, the line is shown as filled and noted.
std::string FeedLine(MessageType type, const std::string& text) {
    const std::string filled = FillMessage(type, text);
    LocalizationManager* localization = LocalizationManager::Instance();
    if (!localization) return filled;
    const std::string format(MessageFormat(type));
    // With "{0} money" in the table but not "50 money", the branch is skipped and "50" goes into
    // the translated format. With neither there, Translate still gets the filled line.
    if (localization->HasTranslation(filled) || !localization->HasTranslation(format)) {
        return localization->Translate(filled);
    }
    const std::string argument = localization->HasTranslation(text) ? localization->Translate(text) : text;
    // The translated format is table data that can't be checked when the program is built, so a
    // bad placeholder throws here. The untranslated line is shown instead.
    try {
        return fmt::format(fmt::runtime(localization->Translate(format)), argument);
    } catch (const fmt::format_error&) {
        engine::LogWarning("The feed's format '{}' is worded with a broken placeholder.", format);
        return filled;
    }
}

}  // namespace

void InGameLogManager::Describe(engine::Fields<InGameLogManager>& fields) {
    fields.Add("TextSample", &InGameLogManager::TextSample).Required();
    fields.Add("InGameLogPanel", &InGameLogManager::InGameLogPanel).Required();
    fields.Add("StartTextPosition", &InGameLogManager::StartTextPosition).Required();
    fields.Add("MaxMessageCount", &InGameLogManager::MaxMessageCount);
    fields.Add("StartedShowTime", &InGameLogManager::StartedShowTime);
    fields.Add("MessageLifeTime", &InGameLogManager::MessageLifeTime);
}

InGameLogManager& InGameLogManager::Instance() {
    auto* found = Instances::Find<InGameLogManager>();
    if (!found) throw std::logic_error("InGameLogManager is not initialized");
    return *found;
}

bool InGameLogManager::Exists() {
    return Instances::Find<InGameLogManager>() != nullptr;
}

void InGameLogManager::OnCreate() {
    BecomeInstance(*this);
}

// Needs TextSample to be set, since it is dereferenced unchecked. The text is translated now, so a
// line waiting in the queue keeps the language it was registered in.
void InGameLogManager::RegisterNewMessage(MessageType messageType, const std::string& specificString) {
    engine::Object* line = PoolManager::Instance().GetFromPool(TextSample->Owner());
    // The pool has warned; a message it has no line for is dropped.
    if (!line) return;
    line->SetParent(InGameLogPanel.Get(), line->Get<engine::Rect>() == nullptr);
    line->SetLocalScale(engine::kOne);
    // A pooled line may still carry the text and colour of an earlier message, so both are written
    // on each use. The font changes only when the current language supplies one.
    if (auto* text = line->Get<engine::Text>()) {
        text->Content = FeedLine(messageType, specificString);
        text->Colour = MessageColour(messageType);
        if (LocalizationManager* localization = LocalizationManager::Instance()) {
            if (auto font = localization->GetFontForCurrentLanguage()) text->Font = std::move(font);
        }
    }
    // Stays hidden while it waits; ShowNext activates it.
    line->SetActive(false);
    messageStack.emplace_back(*line);
}

void InGameLogManager::OnFrame() {
    if (!StartTextPosition || !StartTextPosition->Owner().ActiveInHierarchy()) return;
    // References to destroyed objects turn null. They must go before ShowNext, which dereferences
    // the front of the queue unchecked.
    std::erase_if(messageStack, [](const auto& line) { return !line; });
    // With a StartedShowTime of 0.5 and the last line shown at 10.0, the next comes up on the
    // first frame later than 10.5.
    if (!messageStack.empty() && World().Time().Now() > lastMessageShowedTime + StartedShowTime) ShowNext();
    std::erase_if(showedMessage, [](const auto& line) { return !line; });
    // Runs after ShowNext, so with a maximum of 4 the fourth line pushes out the oldest in the
    // same frame and three remain.
    if (static_cast<int>(showedMessage.size()) >= MaxMessageCount && !showedMessage.empty()) {
        engine::Object& oldest = *showedMessage.front();
        // The routine is stopped before the removal below erases its handle. Left running, it
        // could take the same pooled object down early when it already shows a newer message.
        for (const Removal& removal : removals) {
            if (removal.Line == &oldest) removal.Routine.Stop();
        }
        RemoveMessageImmediate(oldest);
    }
}

void InGameLogManager::ShowNext() {
    engine::Object& line = *messageStack.front();
    if (auto* rect = line.Get<engine::Rect>()) rect->Position = StartTextPosition->Position;
    line.SetActive(true);
    messageStack.erase(messageStack.begin());
    showedMessage.emplace_back(line);
    // The line must already be in showedMessage here, because Removing ends at once for a line
    // that is not shown.
    const engine::RoutineHandle routine = Start(Removing(line));
    const bool known =
        std::any_of(removals.begin(), removals.end(), [&](const Removal& removal) { return removal.Line == &line; });
    if (known) {
        const auto* text = line.Get<engine::Text>();
        engine::LogWarning("InGameLogManager: Unexpected logic, skipping message: {}", text ? text->Content : "");
        return;
    }
    removals.push_back({line, routine});
    lastMessageShowedTime = World().Time().Now();
}

bool InGameLogManager::IsShown(const engine::Object& line) const {
    return std::any_of(showedMessage.begin(), showedMessage.end(), [&](const auto& shown) { return shown == &line; });
}

// Takes a Ref, not a plain reference, so that after the wait it can tell whether the object still
// exists.
engine::Routine InGameLogManager::Removing(engine::Ref<engine::Object> line) {
    if (!line || !IsShown(*line)) co_return;
    co_await engine::Seconds(MessageLifeTime);
    if (line) RemoveMessageImmediate(*line);
}

void InGameLogManager::RemoveMessageImmediate(engine::Object& line) {
    std::erase_if(showedMessage, [&](const auto& shown) { return !shown || shown == &line; });
    std::erase_if(removals, [&](const Removal& removal) { return !removal.Line || removal.Line == &line; });
    PoolManager::Instance().ReturnToPool(&line);
}

}  // namespace game
