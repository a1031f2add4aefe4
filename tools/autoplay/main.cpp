// Plays the real game headless through its input layer: `bench` times a fixed tour of the city, `soak` plays at
// random for a while and checks that nothing breaks.
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "Bench.h"
#include "Soak.h"

int main(int argc, char** argv) try {
    // Sound goes to a device that plays to nothing, never to the machine's own.
    setenv("ALSOFT_DRIVERS", "null", 0);
    CLI::App app("Plays Updraft headless, as a player would, to time it or to try to break it.");
    app.require_subcommand(1);

    autoplay::BenchOptions bench;
    CLI::App* benchCommand = app.add_subcommand("bench", "time a fixed tour of the city against the targets");
    benchCommand->add_flag("--json", bench.Json, "print one JSON object");
    benchCommand->add_option("--tour", bench.Tours, "play only these tours (repeatable)")
        ->check(CLI::IsMember({"high", "sim", "crowd", "low", "arrival"}));

    autoplay::SoakOptions soak;
    CLI::App* soakCommand = app.add_subcommand("soak", "play at random and fail on the first thing that breaks");
    soakCommand->add_option("--minutes", soak.Minutes, "game minutes to play")->check(CLI::PositiveNumber);
    soakCommand->add_option("--seed", soak.Seed, "the random player's seed, and the game's");
    soakCommand->add_flag("--draw", soak.Draw, "draw the frames too, at 1280x720");
    soakCommand->add_flag("--verbose", soak.Verbose, "tell each thing it does");
    soakCommand->add_flag("--squeeze", soak.Squeezed, "give the per-frame time budgets a microsecond");
    soakCommand->add_flag("--round", soak.Round, "play one of each thing first, then at random");

    CLI11_PARSE(app, argc, argv);
    if (*benchCommand) return autoplay::RunBench(bench);
    return autoplay::RunSoak(soak);
} catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return 1;
}
