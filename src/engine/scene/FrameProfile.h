#pragma once

#include <chrono>
#include <map>

namespace engine {

class Subsystem;

/// Where frames spend their time, by engine area, for a benchmark. A world fills it while it is set on it; with none
/// set, nothing reads the clock.
struct FrameProfile {
    /// Seconds in each subsystem's own work: simulation, pointers, animation and preparation for drawing.
    std::map<const Subsystem*, double> Subsystems;
    /// Seconds in the components' starts, callbacks and routines, the game's own code.
    double Scripts = 0;
    /// Seconds of drawing, for a host that draws.
    double Draw = 0;
    /// Seconds in destruction, loads and scene switches at the end of frames.
    double Housekeeping = 0;
};

/// Adds the seconds it lives to a total, when there is one.
class ProfileTimer {
public:
    explicit ProfileTimer(double* total) : total(total) {
        if (total) start = std::chrono::steady_clock::now();
    }
    ~ProfileTimer() {
        if (total) *total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    ProfileTimer(const ProfileTimer&) = delete;
    ProfileTimer& operator=(const ProfileTimer&) = delete;

private:
    double* total;
    std::chrono::steady_clock::time_point start;
};

}  // namespace engine
