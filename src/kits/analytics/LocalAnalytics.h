#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/Subsystem.h"
#include "kits/analytics/AnalyticsKit.h"
#include "kits/common/Deliveries.h"

namespace kits {

/// The stand-in for the analytics kit. It sends nothing anywhere: each event collected is appended, one name a line,
/// to "analytics.log" in the save folder (kept in memory only without one), and events are discarded while
/// collection is off. Collection is on until it is switched. A test may make its dependencies missing.
class LocalAnalytics : public AnalyticsKit, public engine::Subsystem {
public:
    static constexpr const char* kLogFile = "analytics.log";

    bool DependenciesAvailable = true;
    double AnswerSeconds = 0.25;  ///< real seconds from the check to its answer

    bool CollectionEnabled() const { return collecting; }
    /// The events collected in this run, in order.
    const std::vector<std::string>& Collected() const { return collected; }
    /// Where they are appended; empty without a save folder.
    static std::filesystem::path LogPath();

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void SetCollectionEnabled(bool enabled) override { collecting = enabled; }
    void LogEvent(const std::string& name) override;

    void Animate(float delta, float realDelta) override;

private:
    Deliveries deliveries;
    std::vector<std::string> collected;
    bool collecting = true;
};

}  // namespace kits
