#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/ui/feed/MessageType.h"

namespace engine {
class Rect;
class Text;
}  // namespace engine

namespace game {

/// The column of short coloured lines on the game screen that tells what just happened. A line is queued with one
/// call and comes up later, one at a time, at least `StartedShowTime` after the previous one, stays
/// `MessageLifeTime` and goes; the oldest goes early so that fewer than `MaxMessageCount` are up at the end of a
/// frame. All on game time, so a pause freezes the feed. Lines are pooled copies of `TextSample`'s object; when the
/// pool has none left to lend, the message is dropped.
class InGameLogManager : public engine::Component {
public:
    engine::Ref<engine::Text> TextSample;        ///< its object is the template of a line
    engine::Ref<engine::Object> InGameLogPanel;  ///< the parent of the lines
    /// Where each line is put; while its object is hidden the feed stands still.
    engine::Ref<engine::Rect> StartTextPosition;
    int MaxMessageCount = 4;
    float StartedShowTime = 0.5f;  ///< seconds of game time between two lines coming up, at least
    float MessageLifeTime = 3;     ///< seconds of game time a line stays

    static void Describe(engine::Fields<InGameLogManager>& fields);

    /// Throws "InGameLogManager is not initialized" when there is none.
    static InGameLogManager& Instance();
    static bool Exists();

    /// Queues one line: the kind's format filled with `specificString`, translated as a whole, in its colour.
    void RegisterNewMessage(MessageType messageType, const std::string& specificString);
    /// Takes a shown line off at once and gives it back to the pool.
    void RemoveMessageImmediate(engine::Object& line);

    /// Waiting, and shown, oldest first.
    const std::vector<engine::Ref<engine::Object>>& Queued() const { return messageStack; }
    const std::vector<engine::Ref<engine::Object>>& Shown() const { return showedMessage; }

private:
    struct Removal {
        engine::Ref<engine::Object> Line;
        engine::RoutineHandle Routine;
    };

    void OnCreate() override;
    void OnFrame() override;
    engine::Routine Removing(engine::Ref<engine::Object> line);
    void ShowNext();
    bool IsShown(const engine::Object& line) const;

    double lastMessageShowedTime = 0;
    std::vector<engine::Ref<engine::Object>> messageStack;
    std::vector<engine::Ref<engine::Object>> showedMessage;
    std::vector<Removal> removals;
};

}  // namespace game
