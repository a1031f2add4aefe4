#pragma once

#include <functional>
#include <string>

namespace kits {

/// Whether the analytics kit has what it needs to run.
enum class DependencyStatus { Available, Unavailable };

/// The analytics kit: named events without parameters, and a switch for collecting them. Its answer comes on the
/// main thread, inside a frame, later than the call that asked.
class AnalyticsKit {
public:
    virtual ~AnalyticsKit() = default;

    /// Checks, and mends where it can, what the kit needs; `done` hears the outcome.
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    /// Off, events are discarded.
    virtual void SetCollectionEnabled(bool enabled) = 0;
    virtual void LogEvent(const std::string& name) = 0;
};

/// The application's analytics kit. So far the only one is `LocalAnalytics`, the stand-in that sends nothing.
AnalyticsKit& Analytics();

}  // namespace kits
