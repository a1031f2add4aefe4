/*
 * Cool-downs are compared in file-time ticks, while a new day is judged by local calendar day
 * numbers. The date of the first game lives in the profile: a missing key is filled with the
 * current local time, and a stored date is loaded into application state on first need and reused
 * while the key exists.
 */
#include "game/foundation/timers/TimeManager.h"

#include <optional>

#include "engine/scene/Application.h"
#include "game/foundation/save/BaseProfile.h"

namespace game {
namespace {

constexpr int64_t kTicksPerHour = engine::kTicksPerSecond * 3600;

const engine::Clock& TheClock() {
    return *engine::App().Platform().Clock;
}

/// What a run has read of the first start.
struct FirstGame {
    std::optional<engine::DateTime> Date;
};

}  // namespace

bool TimeManager::OnCoolDown(int64_t cdStartTime, int64_t cooldown) {
    return TheClock().Now() < cdStartTime + cooldown * engine::kTicksPerSecond;
}

int TimeManager::RemainingCooldawn(int64_t cdStartTime, int64_t cooldown) {
    // With 2.5 s left this gives 2, and with 0.5 s left it gives 0 although OnCoolDown is still
    // true.
    return static_cast<int>((cdStartTime + cooldown * engine::kTicksPerSecond - TheClock().Now()) /
                            engine::kTicksPerSecond);
}

bool TimeManager::AnotherDay(int64_t cdStartTime) {
    return AnotherDay(TheClock().ToLocal(cdStartTime));
}

bool TimeManager::AnotherDay(const engine::DateTime& date) {
    // Day numbers count midnights, not elapsed hours: from 23:59 to 00:01 is another day, while a
    // clock set back to an earlier date gives false.
    return TheClock().LocalNow().DayNumber() > date.DayNumber();
}

int TimeManager::GetHoursFromFirstGame() {
    const int64_t since = TheClock().Now() - GetDateOfTheFirstGame().ToFileTime();
    return static_cast<int>(since / kTicksPerHour);
}

engine::DateTime TimeManager::GetDateOfTheFirstGame() {
    if (!BaseProfile::HasKey(DateOfTheFirstGameKey)) {
        const engine::DateTime now = TheClock().LocalNow();
        SaveDateOfTheFirstGame(now);
        return now;
    }
    FirstGame& first = engine::App().State<FirstGame>();
    if (!first.Date) first.Date = LoadDateOfTheFirstGame();
    return *first.Date;
}

void TimeManager::SaveDateOfTheFirstGame(const engine::DateTime& date) {
    BaseProfile::StoreValue(date, DateOfTheFirstGameKey);
}

engine::DateTime TimeManager::LoadDateOfTheFirstGame() {
    return BaseProfile::ResolveValue(DateOfTheFirstGameKey, TheClock().LocalNow());
}

}  // namespace game
