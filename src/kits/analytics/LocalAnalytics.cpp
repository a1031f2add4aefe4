/*
 * Records event names in memory and, given a save folder, in a text file, and answers the
 * dependency check through a queue. Animate drains that queue only while the world is not
 * suspended, so the answer needs running frames, whereas logging happens inside the call.
 */
#include "kits/analytics/LocalAnalytics.h"

#include <fstream>

#include "engine/core/Log.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "kits/common/Kit.h"

namespace kits {
namespace {

double RealNow() {
    return engine::App().World().Time().RealNow();
}

}  // namespace

AnalyticsKit& Analytics() {
    return KitOf<AnalyticsKit, LocalAnalytics>();
}

std::filesystem::path LocalAnalytics::LogPath() {
    const auto& folder = engine::App().Platform().SaveFolder;
    return folder.empty() ? std::filesystem::path() : folder / kLogFile;
}

void LocalAnalytics::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    // DependenciesAvailable is read when the answer is delivered, so a change made after the call
    // still counts.
    deliveries.Post(RealNow(), AnswerSeconds, [this, done = std::move(done)] {
        if (done) done(DependenciesAvailable ? DependencyStatus::Available : DependencyStatus::Unavailable);
    });
}

void LocalAnalytics::LogEvent(const std::string& name) {
    if (!collecting) return;
    collected.push_back(name);
    const auto path = LogPath();
    if (path.empty()) return;
    // Append mode keeps the names that earlier runs wrote.
    std::ofstream file(path, std::ios::app);
    file << name << '\n';
    if (!file) engine::LogWarning("The analytics stand-in could not write to {}", path.string());
}

void LocalAnalytics::Animate(float /*delta*/, float /*realDelta*/) {
    if (!engine::App().World().Suspended()) deliveries.Deliver(RealNow());
}

}  // namespace kits
