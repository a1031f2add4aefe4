#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace bake {

/// What `bake preview` is asked to draw. Paths are found below the current folder, then below build/content.
struct PreviewOptions {
    std::vector<std::string> Models;
    std::string Output = "preview.png";
    std::vector<int> Size{1280, 720};  ///< of the picture, or of each frame of a strip
    std::vector<float> Eye, Target;    ///< metres; without an eye everything is framed
    float Yaw = 200, Pitch = 12;       ///< of a framing camera, degrees
    float FieldOfView = 0;             ///< vertical degrees; 0 for the framing camera's own
    float Far = 450;
    float Spacing = 0;  ///< metres along -x between models and poses
    std::string Clip;   ///< "file.glb#Name" to pose the models with
    std::vector<float> Times{0};
    /// Frames of the clip side by side, each seen from the right of the moving body over a chequered floor.
    int Strip = 0;
    std::string Stage;  ///< a YAML file of models to place; see docs/content/preview.md
    std::vector<std::string> Hidden;
    bool Ground = false;
    float Seconds = 0;  ///< how far the clouds and the water have moved
    int Quality = 9;
    float Scale = 1;
    int Frames = 1;  ///< how many to draw and time
};

/// Draws the models as the game would and writes a PNG. Needs no display: it draws with the processor if it must.
void Preview(const PreviewOptions& options);

/// The times at which a strip of `frames` shows a clip of `seconds`, evenly spread: a loop's last frame comes before
/// it closes, a one-off clip's shows its end.
std::vector<float> StripTimes(float seconds, int frames, bool loop);

}  // namespace bake
