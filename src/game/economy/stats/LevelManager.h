#pragma once

#include <deque>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace game {

/// The threshold of a level: from `first`, `lvl` times x := trunc(x × `percent` + x) in 32-bit float.
int CalculateExpForLvl(int lvl, int first, float percent);

/// The only way experience is added. It applies the VIP bonus, levels up while the experience reaches the level's
/// threshold (carrying the rest), grants one upgrade point per level and raises the level event.
class LevelManager : public engine::Component {
public:
    int ExpForFirstLevel = 1000;
    float PercenOfExpForNextLevel = 0.1f;
    int ExpForNextLevel = 0;  ///< what the current level needs
    /// After every level-up.
    engine::Event<> OnLevelUpAction;

    static void Describe(engine::Fields<LevelManager>& fields);

    static LevelManager* Instance();

    /// An addition made while a level-up is being settled (a reward of the level achievement, say) waits until it is.
    void AddExperience(int exp, bool useVIPmult);
    /// One level more and its upgrade point; the experience collected so far stays.
    void LevelUp();
    int CalculateExpForLvl(int lvl, int exp) const;

private:
    struct Addition {
        int Exp;
        bool UseVip;
    };

    void OnCreate() override;
    void OnDestroy() override;
    void Settle(Addition addition);
    /// With `spendThreshold` the level is paid for by the experience its threshold asks.
    void RaiseLevel(bool spendThreshold);
    void Drain();

    std::deque<Addition> pending;
    bool settling = false;
};

}  // namespace game
