#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/WiredCall.h"
#include "game/economy/counters/PlayerInfoType.h"
#include "game/ui/panels/SimpleCountView.h"

namespace engine {
class Image;
class Slider;
class Text;
}  // namespace engine

namespace game {

/// A view that follows one counter: it redraws on every change of it.
class PlayerInfoDisplayBase : public engine::Component {
public:
    int InfoValue = 0;  ///< the value last shown

    virtual PlayerInfoType GetInfoType() const = 0;
    virtual void Display() = 0;

protected:
    void OnCreate() override;

private:
    void Changed(int value);
};

/// A counter as a number, after an optional prefix; `OnMax` is raised when it is at its maximum.
class PlayerIntInfoDisplay : public PlayerInfoDisplayBase {
public:
    PlayerInfoType InfoType = PlayerInfoType::Money;
    engine::Ref<engine::Text> TextLink;
    std::string m_Prefix;  ///< a key of the language tables when it is a word, shown as it is otherwise
    engine::Event<> OnMax;
    std::vector<engine::WiredCall> OnMaxCalls;  ///< the designers' wiring of `OnMax`

    static void Describe(engine::Fields<PlayerIntInfoDisplay>& fields);

    PlayerInfoType GetInfoType() const override { return InfoType; }
    void Display() override;

protected:
    /// The prefix follows a change of language while the display is on.
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowText();
};

/// The experience towards the next level as "90/1331" and a bar.
class PlayerExperienceDisplay : public PlayerInfoDisplayBase {
public:
    engine::Ref<engine::Slider> SliderLink;
    engine::Ref<engine::Text> TextLink;

    static void Describe(engine::Fields<PlayerExperienceDisplay>& fields);

    PlayerInfoType GetInfoType() const override { return PlayerInfoType::Experience; }
    void Display() override;

    /// The shown text of an amount towards a threshold.
    static std::string Text(int experience, int threshold);

protected:
    /// A level given outright moves the threshold without touching the experience, so the level is followed too.
    void OnCreate() override;

private:
    void LevelChanged(int) { Display(); }
};

/// The VIP level's picture. The counter is followed; what is drawn for each level is the designers'.
class PlayerVipLevelDisplay : public PlayerInfoDisplayBase {
public:
    engine::Ref<engine::Image> ImageLink;

    static void Describe(engine::Fields<PlayerVipLevelDisplay>& fields);

    PlayerInfoType GetInfoType() const override { return PlayerInfoType::VipLvL; }
    void Display() override {}
};

/// The badge count of a counter, the unspent upgrade points unless the designer picks another.
class UpgradeCount : public CountScriptable {
public:
    PlayerInfoType InfoType = PlayerInfoType::UpgradePoints;

    static void Describe(engine::Fields<UpgradeCount>& fields);

    /// Whether the counter is above 0; false without counters.
    bool NeedShow() override;
    /// The counter as a plain number; "0" without counters.
    std::string GetValue() override;
};

}  // namespace game
