#pragma once

namespace game {

/// The action code of an event; its name is the first part of every event's name.
enum class AnalyticEventActionType { UN = 0, T = 1, M = 2, P = 3, AM = 4, AS = 5, U = 6, G = 7, GP = 8, CP = 9 };

/// Value names used by their members' names.
enum class AnalyticValueName { TInGame = 0, FNormal = 1, Session = 2, Retention = 3 };

/// The keys of the designer's events.
enum class EventsLabels {
    Disabled = 0,
    GamePlayed20sec,
    MoneyEarned,
    MoneySpent,
    TotalTimeInGame,
    ExitToMenu,
    Settings,
    Quests,
    Upgrades,
    Achievments,
    Shop,
    BackToGame,
    InAppGems,
    Weapon,
    Skins,
    Bonuses,
    Money,
    Patrons,
    Superpowers,
    Vehicles,
    Tutorial,
    CPOpened,
    CPClicked,
    CPRewarded,
    QuestStart,
    QuestDone,
    HealthKits,
    BodyArmors,
    BossFS,
    BossFC,
    SCEnter,
    SCExit,
    APStartDownloading,
    APDownloaded,
    APVisited,
};

/// The names of events with parameters.
enum class AnalyticsEventName {
    perfomance_detected = 0,
    quest_done = 1,
    earn_virtual_currency = 2,
    spend_virtual_currency = 3,
    time = 4
};

enum class AnalyticsParameterName {
    quality_preset = 0,
    quest_id = 1,
    quest_start = 2,
    currency_value = 3,
    virtual_currency_name = 4,
    item_name = 5,
    scene = 6,
    time_value = 7
};

}  // namespace game
