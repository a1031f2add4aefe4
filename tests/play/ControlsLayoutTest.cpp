#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/scene/World.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/input/panels/Controls.h"
#include "game/input/panels/ControlsPanelManager.h"
#include "game/input/touch/KeyHint.h"
#include "support/PlayTest.h"

namespace game {
namespace {

/// A screen shape to lay the game's controls out on.
struct Screen {
    glm::ivec2 size;
    const char* name;
};

/// What a player must be able to see and reach on the game screen: each control and each heads-up panel whole on
/// the screen, none over another, and each key label readable on its chip.
class ControlsLayoutTest : public support::PlayTest, public testing::WithParamInterface<Screen> {
protected:
    void SetUp() override {
        ScreenSize = GetParam().size;
        Launch("Game");
        Seconds(1);
    }

    struct Piece {
        std::string path;
        engine::Box box;
    };

    static std::string PathOf(const engine::Object& object) {
        std::string path = object.Name;
        for (const engine::Object* up = object.Parent(); up; up = up->Parent()) path = up->Name + "/" + path;
        return path;
    }

    /// Whether `inner` is `outer` or lies below it.
    static bool Within(const std::string& inner, const std::string& outer) {
        return inner.starts_with(outer) && (inner.size() == outer.size() || inner[outer.size()] == '/');
    }

    static bool Overlap(const engine::Box& a, const engine::Box& b) {
        constexpr float kTouching = 1;  // pixels that edges may share
        return a.Min.x + kTouching < b.Max.x && b.Min.x + kTouching < a.Max.x && a.Min.y + kTouching < b.Max.y &&
               b.Min.y + kTouching < a.Max.y;
    }

    /// The controls shown now, and the heads-up panels that stay up over them.
    std::vector<Piece> Shown() const {
        std::vector<Piece> pieces;
        const auto add = [&](const engine::Object& object) {
            if (!object.ActiveInHierarchy()) return;
            if (const engine::Rect* rect = object.Get<engine::Rect>())
                pieces.push_back({PathOf(object), rect->ScreenBounds()});
        };
        for (engine::TouchButton* button : World().FindAllOfType<engine::TouchButton>()) {
            add(button->Owner());
            // Its key chip stands out of its corner, and must not lie under a neighbour.
            if (const engine::Text* label = button->KeyLabel.Get()) {
                if (const engine::Object* chip = label->Owner().Parent()) add(*chip);
            }
        }
        // A hint on a pad or a stick is its chip alone; a button is the button and its chip.
        for (KeyHint* hint : World().FindAllOfType<KeyHint>()) {
            if (hint->Owner().Get<engine::TouchButton>()) continue;
            if (hint->Owner().Get<engine::Button>()) add(hint->Owner());
            if (hint->Chip) add(*hint->Chip);
        }
        for (const char* panel :
             {"Interface/Hud/Weapon", "Interface/Hud/Pause", "Interface/Hud/FreeMoney", "Interface/Hud/Feed",
              "Interface/Hud/Kit", "Interface/Hud/Armour", "Interface/Hud/Kill", "Hud/Strip"}) {
            if (const engine::Object* found = World().Find(panel)) add(*found);
        }
        return pieces;
    }

    void ExpectLaidOut(const char* layout) const {
        const std::vector<Piece> pieces = Shown();
        const engine::Box screen{{0, 0}, glm::vec2(ScreenSize)};
        for (size_t i = 0; i < pieces.size(); ++i) {
            const engine::Box& box = pieces[i].box;
            EXPECT_TRUE(box.Min.x >= -1 && box.Min.y >= -1 && box.Max.x <= screen.Max.x + 1 &&
                        box.Max.y <= screen.Max.y + 1)
                << layout << ": " << pieces[i].path << " runs off the screen";
            for (size_t j = i + 1; j < pieces.size(); ++j) {
                if (Within(pieces[i].path, pieces[j].path) || Within(pieces[j].path, pieces[i].path)) continue;
                EXPECT_FALSE(Overlap(box, pieces[j].box))
                    << layout << ": " << pieces[i].path << " lies over " << pieces[j].path;
            }
        }
        // A key's name fits its chip at a size that can be read.
        for (engine::TouchButton* button : World().FindAllOfType<engine::TouchButton>()) {
            const engine::Text* label = button->KeyLabel.Get();
            if (!button->Owner().ActiveInHierarchy() || !label || !label->Owner().ActiveInHierarchy()) continue;
            const engine::Vec2 box = label->Owner().Get<engine::Rect>()->Area().Size();
            EXPECT_LE(label->Layout(box).Size.x, box.x + 0.5f)
                << layout << ": " << PathOf(label->Owner()) << " \"" << label->Content << "\" does not fit";
        }
    }
};

TEST_P(ControlsLayoutTest, EveryLayoutFitsTheScreenWithNothingOverAnother) {
    const std::pair<ControlsType, const char*> layouts[] = {
        {ControlsType::Character, "character"},
        {ControlsType::CharacterIndoor, "indoor"},
        {ControlsType::Car, "car"},
        {ControlsType::Moto, "moto"},
        {ControlsType::Bike, "bike"},
        {ControlsType::Tank, "tank"},
        {ControlsType::Copter, "copter"},
        {ControlsType::Mech, "mech"},
    };
    for (const auto& [type, name] : layouts) {
        Controls::SetControlsByType(type);
        SecondsUndrawn(5.5f);  // the vehicles' get-out buttons come up after their get-in time
        Frames(2);
        Screenshot(std::string(GetParam().name) + "-" + name);
        ExpectLaidOut(name);
    }
    Controls::SetControlsSubPanel(ControlsType::Character, 1);
    Seconds(1);
    Screenshot(std::string(GetParam().name) + "-flying");
    ExpectLaidOut("flying");
}

INSTANTIATE_TEST_SUITE_P(Screens, ControlsLayoutTest,
                         testing::Values(Screen{{1280, 720}, "16x9"}, Screen{{1024, 768}, "4x3"},
                                         Screen{{2560, 1080}, "21x9"}),
                         [](const testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
