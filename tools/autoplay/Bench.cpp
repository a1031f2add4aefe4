#include "Bench.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include <cxxabi.h>
#include <fmt/format.h>
#include <malloc.h>

#include "Route.h"
#include "Session.h"
#include "engine/core/Log.h"
#include "engine/render/scene/Rendering.h"
#include "engine/scene/World.h"
#include "game/foundation/quality/QualityManager.h"
#include "game/traffic/TrafficManager.h"

namespace autoplay {
namespace {

constexpr int kCars = 10;
constexpr int kPeople = 13;
constexpr int kCrowd = 10;  ///< times as many for the crowd's cost
/// One frame in this many of a drawn tour is drawn, which keeps a tour of minutes to minutes.
constexpr int kDrawEvery = 10;
/// Seconds after the city loads for the traffic to wake and fill the streets.
constexpr float kFill = game::TrafficManager::kAwakeDelay + 8;
/// Seconds at most for the crowd to reach nine tenths of its limits, before that.
constexpr float kCrowdFill = 150;
/// The share of the crowd's limits it must carry on average over its tour for its cost to be the crowd's.
constexpr double kCrowdCarried = 0.9;

/// One tour's measurements.
struct Pass {
    std::vector<double> FrameMs;  ///< the frames not drawn, whole
    std::vector<double> DrawMs;
    std::vector<int> DrawCalls;
    /// Of the frames whose passes were timed, each pass's milliseconds, in the order of `engine::DrawPass`.
    std::array<std::vector<double>, engine::kDrawPasses> PassMs;
    engine::FrameProfile Profile;
    /// Milliseconds of a frame by engine area, named while the subsystems live.
    std::map<std::string, double> Areas;
    Route::Facts Facts;
    Session::Arrival Arrival;
    /// The traffic's limits during the tour.
    int MostCars = 0;
    int MostPeople = 0;
    /// The tour's own peak resident memory, from the high-water mark reset before it (megabytes; 0 if unknown).
    double PeakMegabytes = 0;
};

/// Starts the next peak of resident memory from what is resident now: what the tours before gave back to the
/// allocator is given back to the system first, so that the next peak is nearly a fresh process's. False where the
/// system does not allow it.
bool ResetPeakMemory() {
    malloc_trim(0);
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";
    reset.close();
    return static_cast<bool>(reset);
}

/// The peak resident memory since the last reset, megabytes.
double PeakSinceReset() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

double Mean(const std::vector<double>& values) {
    return values.empty() ? 0 : std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

template <class T>
double Quantile(std::vector<T> values, double q) {
    if (values.empty()) return 0;
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(q * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return static_cast<double>(*at);
}

/// The engine area a subsystem stands for: its type's name without the namespace, in lower case.
std::string AreaOf(const engine::Subsystem* subsystem) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*subsystem).name(), nullptr, nullptr, &status);
    std::string area = status == 0 ? name : typeid(*subsystem).name();
    std::free(name);
    if (const size_t colon = area.rfind("::"); colon != std::string::npos) area.erase(0, colon + 2);
    std::ranges::transform(area, area.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return area;
}

/// Starts the program on the settled save, picks the preset in the menu's settings, plays into the city, lets the
/// traffic fill and plays the tour.
/// With `arriveOnly`, it stops in the city, before the traffic fills: the arrival alone is timed.
Pass Play(Session& session, const char* preset, bool draw, int crowd, bool arriveOnly = false) {
    Pass pass;
    const bool peakKnown = ResetPeakMemory();
    // To the city as the program gets there: every frame drawn, at the wall clock's pace.
    session.SetDrawing(true);
    session.SetWallPace(true);
    pass.Arrival = session.LaunchIntoTheCity([&] {
        session.Click(fmt::format("Interface/Main/Settings/Presets/{}", preset));
        session.WaitFor([&] { return !session.Shown("Interface/Waiting/Cover"); }, 6);
        // The densest streets the settings give.
        game::QualityManager::SetCountVehiclesStored(kCars);
        game::QualityManager::SetCountPedestriansStored(kPeople);
    });
    session.SetWallPace(false);
    if (pass.Arrival.CitySeconds < 0 || arriveOnly) {
        session.Close();
        return pass;
    }
    session.SetDrawing(false);
    session.Seconds(1);
    if (crowd > 1) {
        // Past what the settings allow: the same streets with ten times the cars and people.
        auto& traffic = game::TrafficManager::Instance();
        traffic.MaxCountVehicles *= crowd;
        traffic.MaxCountPedestrians *= crowd;
        // The spawner adds one of each every half second: the crowd takes longer to come than the plain streets.
        session.WaitFor(
            [&] {
                return traffic.CurrentVehicleCount() >= traffic.MaxCountVehicles * 9 / 10 &&
                       traffic.CurrentPedestrianCount() >= traffic.MaxCountPedestrians * 9 / 10;
            },
            kCrowdFill);
    }
    pass.MostCars = game::TrafficManager::Instance().MaxCountVehicles;
    pass.MostPeople = game::TrafficManager::Instance().MaxCountPedestrians;
    session.Seconds(kFill);
    session.SetDrawing(draw);

    session.World().SetProfile(&pass.Profile);
    double drawnBefore = 0;
    // The world gathers a frame's things to draw only for a frame that is drawn: that is part of its drawing.
    const engine::Subsystem* gathering = &session.App().State<engine::Rendering>();
    const auto gathered = [&] {
        const auto found = pass.Profile.Subsystems.find(gathering);
        return found == pass.Profile.Subsystems.end() ? 0.0 : found->second;
    };
    double gatheredBefore = 0;
    int64_t frames = 0;
    bool timed = false;
    session.SetDrawing(false);
    pass.Facts = Route::Play(session, [&](Route::Leg, double seconds) {
        const bool drawn = pass.Profile.Draw != drawnBefore;
        if (drawn) {
            const auto* statistics = session.Host().Statistics();
            // A frame whose passes were timed waited between them: it tells the split, not the whole.
            if (timed && statistics) {
                for (size_t i = 0; i < engine::kDrawPasses; ++i)
                    pass.PassMs[i].push_back(statistics->PassSeconds[i] * 1000);
            } else if (!timed) {
                pass.DrawMs.push_back((pass.Profile.Draw - drawnBefore + gathered() - gatheredBefore) * 1000);
                if (statistics) pass.DrawCalls.push_back(statistics->DrawCalls);
            }
            drawnBefore = pass.Profile.Draw;
        } else {
            pass.FrameMs.push_back(seconds * 1000);
        }
        // Every frame of the tour is simulated, a sample of them drawn, every other one of those with its passes timed.
        ++frames;
        gatheredBefore = gathered();
        const bool drawNext = draw && frames % kDrawEvery == 0;
        timed = drawNext && frames / kDrawEvery % 2 == 1;
        session.Host().TimeDrawPasses(timed);
        session.SetDrawing(drawNext);
    });
    session.Host().TimeDrawPasses(false);
    session.World().SetProfile(nullptr);
    const double played = static_cast<double>(std::max<int64_t>(frames, 1));
    pass.Areas["scripts"] = pass.Profile.Scripts * 1000 / played;
    pass.Areas["housekeeping"] = pass.Profile.Housekeeping * 1000 / played;
    for (const auto& [subsystem, seconds] : pass.Profile.Subsystems)
        pass.Areas[AreaOf(subsystem)] += seconds * 1000 / played;
    pass.Profile.Subsystems.clear();
    if (peakKnown) pass.PeakMegabytes = PeakSinceReset();
    session.Close();
    return pass;
}

constexpr const char* kPassNames[engine::kDrawPasses] = {"lists", "shadows", "solid", "sky", "blended", "overlay"};

/// The median milliseconds of each pass of a drawn tour.
std::vector<std::pair<const char*, double>> PassMedians(const Pass& pass) {
    std::vector<std::pair<const char*, double>> medians;
    for (size_t i = 0; i < engine::kDrawPasses; ++i) medians.emplace_back(kPassNames[i], Quantile(pass.PassMs[i], 0.5));
    return medians;
}

struct Target {
    const char* Key;
    double Value;
    double Goal;
    /// Why the figure does not measure what its target is of, when it does not; it is reported as not measured.
    std::string NotMeasured = {};
};

/// Why the crowd's tour was not of ten times the cars and people, or nothing.
std::string CrowdShort(const Pass& crowd) {
    std::vector<std::string> short_;
    if (crowd.Facts.Cars < crowd.MostCars * kCrowdCarried)
        short_.push_back(fmt::format("{:.1f} cars of {}", crowd.Facts.Cars, crowd.MostCars));
    if (crowd.Facts.People < crowd.MostPeople * kCrowdCarried)
        short_.push_back(fmt::format("{:.1f} people of {}", crowd.Facts.People, crowd.MostPeople));
    if (short_.empty()) return {};
    return fmt::format("the crowd carried {} on average, under nine tenths", fmt::join(short_, " and "));
}

/// The number the threads of the software rasteriser are limited to, as the environment gives it.
std::string RasteriserThreads() {
    const char* threads = std::getenv("LP_NUM_THREADS");
    return threads ? threads : "unset";
}

}  // namespace

int RunBench(const BenchOptions& options) {
    const std::filesystem::path save =
        std::filesystem::temp_directory_path() / fmt::format("updraft-bench-{}", getpid());
    std::filesystem::create_directories(save);
    int errors = 0;
    const engine::LogCapture capture([&](engine::LogLevel level, std::string_view line) {
        if (level != engine::LogLevel::Error) return;
        ++errors;
        fmt::print(stderr, "{}\n", line);
    });
    const auto say = [&](std::string_view text) { fmt::print(stderr, "{}\n", text); };
    const auto told = [&](const Pass& pass) {
        const Route::Facts& facts = pass.Facts;
        say(fmt::format(
            "  menu {:.1f} s, city {:.1f} s; frames {:.2f} ms, p99 {:.2f} ms, drawing {:.1f} ms, {:.0f} draw "
            "calls; {} frames, {}, {}, {} stars, {} officers, {:.1f} cars, {:.1f} people",
            pass.Arrival.MenuSeconds, pass.Arrival.CitySeconds, Mean(pass.FrameMs), Quantile(pass.FrameMs, 0.99),
            Quantile(pass.DrawMs, 0.5), Quantile(pass.DrawCalls, 0.5), pass.FrameMs.size() + pass.DrawMs.size(),
            facts.Drove ? "drove" : "did not drive", facts.Flew ? "flew" : "did not fly (" + facts.NoFlight + ")",
            facts.MostStars, facts.PoliceSeen, facts.Cars, facts.People));
    };

    Session session({save, true, {1280, 720}, 1});
    say("first start: consent and the device check");
    session.SetDrawing(false);
    session.Launch();
    if (session.ReachTheMenu() < 0) {
        fmt::print(stderr, "bench: the menu never came\n");
        return 1;
    }
    session.Close();

    const auto wanted = [&](std::string_view tour) {
        return options.Tours.empty() || std::ranges::find(options.Tours, tour) != options.Tours.end();
    };
    Pass high, sim, crowd, low, arrival;
    if (wanted("arrival")) {
        say("to the menu and into the city at the Ultra preset, drawn");
        arrival = Play(session, "Ultra", true, 1, true);
        say(fmt::format("  menu {:.1f} s, city {:.1f} s", arrival.Arrival.MenuSeconds, arrival.Arrival.CitySeconds));
    }
    if (wanted("high")) {
        say("the tour at the Ultra preset, drawn");
        high = Play(session, "Ultra", true, 1);
        told(high);
    }
    if (wanted("sim") || wanted("crowd")) {
        say("the tour, simulated only");
        sim = Play(session, "Ultra", false, 1);
        told(sim);
    }
    if (wanted("crowd")) {
        say("the tour with ten times the cars and people, simulated only");
        crowd = Play(session, "Ultra", false, kCrowd);
        told(crowd);
    }
    if (wanted("low")) {
        say("the tour at the Low preset, drawn");
        low = Play(session, "Low", true, 1);
        told(low);
    }
    std::filesystem::remove_all(save);
    const auto failed = [&](std::string_view tour, const Pass& pass) { return wanted(tour) && pass.FrameMs.empty(); };
    if (failed("sim", sim) || failed("crowd", crowd) || failed("high", high) || failed("low", low)) {
        fmt::print(stderr, "bench: a tour could not be played\n");
        return 1;
    }

    const double simMean = Mean(sim.FrameMs);
    std::vector<Target> targets;
    if (!sim.FrameMs.empty()) {
        targets.push_back({"sim_ms_mean", simMean, 1.2});
        targets.push_back({"sim_ms_p99", Quantile(sim.FrameMs, 0.99), 4});
    }
    if (!crowd.FrameMs.empty())
        targets.push_back({"crowd_cost_ratio", Mean(crowd.FrameMs) / simMean, 11, CrowdShort(crowd)});
    if (!low.FrameMs.empty()) targets.push_back({"draw_ms_low", Quantile(low.DrawMs, 0.5), 12});
    if (!high.FrameMs.empty()) targets.push_back({"draw_ms_high", Quantile(high.DrawMs, 0.5), 33});
    if (!low.FrameMs.empty()) targets.push_back({"draw_calls_low", Quantile(low.DrawCalls, 0.5), 150});
    // The arrival is timed on the first tour played, drawn or not: the arrival's own, when it was played.
    const Pass& arrived = wanted("arrival") ? arrival : wanted("high") ? high : !sim.FrameMs.empty() ? sim : low;
    targets.push_back(
        {"menu_s", arrived.Arrival.MenuSeconds, 1, arrived.Arrival.MenuSeconds < 0 ? "the menu never came" : ""});
    targets.push_back(
        {"city_s", arrived.Arrival.CitySeconds, 2, arrived.Arrival.CitySeconds < 0 ? "the city never came" : ""});
    // Of each drawn tour on its own; the process's whole peak where the system cannot reset it.
    double peak = std::max(high.PeakMegabytes, low.PeakMegabytes);
    const bool perTour = peak > 0;
    if (!perTour) peak = PeakMegabytes();
    targets.push_back(
        {"peak_rss_mb", peak, 450, high.DrawMs.empty() && low.DrawMs.empty() ? "no drawn tour was played" : ""});
    // Each area's share of a simulated frame, in milliseconds.
    const Pass& split = !sim.FrameMs.empty() ? sim : arrived;
    const std::map<std::string, double>& areas = split.Areas;
    const auto& facts = split.Facts;

    if (options.Json) {
        std::string json = "{";
        for (const Target& target : targets) {
            if (target.NotMeasured.empty())
                json += fmt::format("\"{}\": {:.3f}, ", target.Key, target.Value);
            else
                json += fmt::format("\"{}\": null, \"{}_not_measured\": \"{}\", \"{}_as_played\": {:.3f}, ", target.Key,
                                    target.Key, target.NotMeasured, target.Key, target.Value);
        }
        json += fmt::format("\"peak_rss_mb_high\": {:.3f}, \"peak_rss_mb_low\": {:.3f}, \"peak_rss_per_tour\": {}, ",
                            high.PeakMegabytes, low.PeakMegabytes, perTour);
        json += fmt::format("\"cores\": {}, \"lp_num_threads\": \"{}\", ", std::thread::hardware_concurrency(),
                            RasteriserThreads());
        const auto object = [](const std::map<std::string, double>& split) {
            std::string text = "{";
            for (const auto& [area, ms] : split)
                text += fmt::format("{}\"{}\": {:.3f}", text.size() > 1 ? ", " : "", area, ms);
            return text + "}";
        };
        json += "\"areas_ms\": " + object(areas);
        if (!crowd.FrameMs.empty()) json += ", \"crowd_areas_ms\": " + object(crowd.Areas);
        for (const auto& [key, drawnPass] :
             {std::pair{"draw_passes_ms_high", &high}, std::pair{"draw_passes_ms_low", &low}}) {
            if (drawnPass->DrawMs.empty()) continue;
            json += fmt::format(", \"{}\": {{", key);
            bool first = true;
            for (const auto& [name, ms] : PassMedians(*drawnPass)) {
                json += fmt::format("{}\"{}\": {:.3f}", first ? "" : ", ", name, ms);
                first = false;
            }
            json += "}";
        }
        json += ", \"route\": {";
        for (Route::Leg leg : Route::kLegs)
            json += fmt::format("\"{}_s\": {:.1f}, ", Route::NameOf(leg), facts.LegSeconds[static_cast<int>(leg)]);
        json += fmt::format(
            "\"drove\": {}, \"flew\": {}, \"most_stars\": {}, \"police_seen\": {}, \"cars\": {:.1f}, \"people\": "
            "{:.1f}, "
            "\"crowd_cars\": {:.1f}, \"crowd_people\": {:.1f}, \"frames\": {}}}, \"errors\": {}}}\n",
            facts.Drove, facts.Flew, facts.MostStars, facts.PoliceSeen, facts.Cars, facts.People, crowd.Facts.Cars,
            crowd.Facts.People, split.FrameMs.size(), errors);
        fmt::print("{}", json);
        return 0;
    }
    fmt::print("on {} cores, LP_NUM_THREADS {}\n", std::thread::hardware_concurrency(), RasteriserThreads());
    fmt::print("{:<18} {:>10} {:>10}\n", "", "measured", "target");
    for (const Target& target : targets) {
        // Compared as printed, so that a figure shown at its target is met.
        const double shown = std::round(target.Value * 1000) / 1000;
        fmt::print("{:<18} {:>10.3f} {:>10.1f}  {}\n", target.Key, target.Value, target.Goal,
                   !target.NotMeasured.empty() ? "NOT MEASURED: " + target.NotMeasured
                   : shown <= target.Goal      ? "met"
                                               : "MISSED");
    }
    if (!perTour) fmt::print("peak_rss_mb is the whole run's: the peak could not be reset between tours\n");
    fmt::print("\na simulated frame by area, ms{}:\n", crowd.FrameMs.empty() ? "" : "; with the crowd");
    for (const auto& [area, ms] : areas) {
        fmt::print("  {:<16} {:>8.3f}", area, ms);
        if (const auto found = crowd.Areas.find(area); found != crowd.Areas.end())
            fmt::print(" {:>8.3f}", found->second);
        fmt::print("\n");
    }
    for (const auto& [name, drawnPass] : {std::pair{"Ultra", &high}, std::pair{"Low", &low}}) {
        if (drawnPass->DrawMs.empty()) continue;
        fmt::print("\ndrawing at {} by pass, median ms, each to its last pixel:", name);
        for (const auto& [pass, ms] : PassMedians(*drawnPass)) fmt::print(" {} {:.1f},", pass, ms);
        fmt::print("\n");
    }
    fmt::print("\nthe tour:");
    for (Route::Leg leg : Route::kLegs)
        fmt::print(" {} {:.1f} s,", Route::NameOf(leg), facts.LegSeconds[static_cast<int>(leg)]);
    fmt::print(" {}, {}, {} stars at most, {} officers came\n", facts.Drove ? "drove" : "did not drive",
               facts.Flew ? "flew" : "did not fly", facts.MostStars, facts.PoliceSeen);
    fmt::print("alive on average: {:.1f} cars and {:.1f} people; with the crowd {:.1f} and {:.1f}\n", facts.Cars,
               facts.People, crowd.Facts.Cars, crowd.Facts.People);
    fmt::print("errors logged: {}\n", errors);
    return 0;
}

}  // namespace autoplay
