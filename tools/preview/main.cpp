// Draws glTF models to a PNG as the game would, for looking at art without starting it.
#include <algorithm>
#include <chrono>
#include <deque>

#include <CLI/CLI.hpp>

#include "engine/assets/Assets.h"
#include "engine/assets/Model.h"
#include "engine/assets/Texture.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Overlay.h"
#include "engine/render/Painter.h"

namespace {

using namespace engine;

struct Options {
    std::vector<std::string> Models;
    std::string Output = "preview.png";
    // Empty means not given, and Frame then chooses for itself. Otherwise each holds exactly three
    // numbers, which the command line checks.
    std::vector<float> Eye, Target;
    std::vector<int> Size{1280, 720};
    float Yaw = 200;
    float Pitch = 12;
    float Far = 450;
    float Spacing = 0;
    float Scale = 1;
    std::string Clip;
    // Starts with one time, so a model is drawn once even when no times are given.
    std::vector<float> Times{0};
    std::vector<std::string> Hidden;
    bool Ground = false;
    int Quality = RenderQuality::kHighest;
    int Frames = 1;
};

/// Each node's place in the world at a moment of a clip.
std::vector<Mat4> Pose(const Model& model, const AnimationClip* clip, float time, const Mat4& root) {
    // A node's place is built on its parent's, which is looked up in this same list, so the model
    // must list parents before their children.
    std::vector<Mat4> places;
    // A copy, so posing leaves the loaded model as it was and it can be posed again for the next
    // time.
    for (ModelNode node : model.Nodes) {
        for (const AnimationChannel& channel : clip ? std::span(clip->Channels) : std::span<const AnimationChannel>()) {
            // Channels find their node by path. A node without a matching channel, or any node
            // when there is no clip, keeps the position, rotation and scale it has in the model.
            if (channel.Path != node.Path) continue;
            if (channel.Target == ChannelTarget::Position) node.Position = channel.SampleVector(time);
            if (channel.Target == ChannelTarget::Rotation) node.Rotation = channel.SampleRotation(time);
            if (channel.Target == ChannelTarget::Scale) node.Scale = channel.SampleVector(time);
        }
        places.push_back((node.Parent < 0 ? root : places[node.Parent]) *
                         Compose(node.Position, node.Rotation, node.Scale));
    }
    return places;
}

// A node is left out if its own "active" extra is false, if its name is on the list, or if either
// holds for any node above it. Hiding an arm thus hides the hand as well.
bool IsHidden(const Model& model, const ModelNode& node, const Options& options) {
    const Node* active = node.Extras.IsMap() ? node.Extras.Find("active") : nullptr;
    if ((active && !active->Bool()) || std::count(options.Hidden.begin(), options.Hidden.end(), node.Name) > 0)
        return true;
    return node.Parent >= 0 && IsHidden(model, model.Nodes[node.Parent], options);
}

struct Stage {
    std::vector<DrawItem> Items;
    // A deque because it leaves its elements where they are when one is added at the end. A vector
    // would move the earlier skins, and draw items may still refer to them.
    std::deque<std::vector<Mat4>> Skins;
    std::vector<std::shared_ptr<Material>> GroundMaterials{std::make_shared<Material>()};
    Bounds Whole;

    void Add(const Model& model, const std::vector<Mat4>& places, const Options& options) {
        for (size_t i = 0; i < model.Nodes.size(); ++i) {
            const ModelNode& node = model.Nodes[i];
            if (!node.Shape || IsHidden(model, node, options)) continue;
            std::vector<Mat4>& skin = Skins.emplace_back();
            // The size before the push is the number of the bone at hand, so bone k is paired with
            // bind pose k.
            for (const int bone : node.Bones) skin.push_back(places[bone] * node.Shape->BindPoses[skin.size()]);
            // A skinned shape is bounded by where its first bone takes it; the other bones do not
            // widen the box.
            const Bounds bounds = node.Shape->LocalBounds().Transformed(skin.empty() ? places[i] : skin[0]);
            Items.push_back({node.Shape, node.Materials, nullptr, places[i], skin, bounds});
            Whole.Add(bounds);
        }
    }

    // The floor is not added to `Whole`, since a plane scaled up 100 times would push the framing
    // camera far away from the models.
    void AddGround(Assets& assets) {
        const auto plane = assets.Get<Mesh>("builtin:Plane");
        const Mat4 place = Compose(kZero, kIdentity, Vec3(100));
        GroundMaterials[0]->BaseColor = {0.62f, 0.62f, 0.6f};
        Items.push_back({plane, GroundMaterials, nullptr, place, {}, plane->LocalBounds().Transformed(place)});
    }
};

// With an eye given, only the position and the direction are set here, and the field of view and
// near plane keep their defaults. Without one the camera is placed so that all the models fit.
View Frame(const Bounds& subject, const Options& options) {
    const auto point = [](const std::vector<float>& v) { return Vec3(v[0], v[1], v[2]); };
    View view{.Aspect = static_cast<float>(options.Size[0]) / static_cast<float>(options.Size[1]), .Far = options.Far};
    const Vec3 target = options.Target.empty() ? subject.Center() : point(options.Target);
    if (options.Eye.empty()) {
        const Vec3 half = subject.Extents();
        // The larger of half the height and half the ground diagonal decides, the latter divided
        // by the aspect because a wide picture has more room sideways. Half extents of 3, 1 and 4
        // at 16:9 give 5 / 1.6 = 3.125, and so a distance of 13.125.
        const float distance = 4.2f * std::max(half.y, Length(Flat(half)) / std::min(view.Aspect, 1.6f));
        view.FieldOfView = 32;
        // Steps back from the target against the direction of view, so the camera looks along the
        // given yaw and pitch.
        view.Position = target - Euler(options.Pitch, options.Yaw, 0) * kForward * distance;
        view.Near = distance / 20;
        // A far plane asked for is kept unless it is nearer than three distances, where it could
        // cut off a large model.
        view.Far = std::max(view.Far, 3 * distance);
    } else {
        view.Position = point(options.Eye);
    }
    view.Rotation = LookRotation(target - view.Position);
    return view;
}

void Preview(const Options& options) {
    // Paths of models and clips are looked up from the folder the tool is started in.
    Assets assets({std::filesystem::current_path()});
    const auto clip = options.Clip.empty() ? nullptr : assets.Get<AnimationClip>(options.Clip);
    Stage stage;
    Vec3 place = kZero;
    for (const std::string& path : options.Models) {
        const Model& model = *assets.Get<Model>(path);
        for (const float time : options.Times) {
            stage.Add(model, Pose(model, clip.get(), time, Compose(place, kIdentity, kOne)), options);
            // Moves on after every copy, whether the next is another time or another model. Two
            // models at two times with a spacing of 2 stand at x = 0, -2, -4 and -6; with the
            // default of 0 they all stand in one spot.
            place.x -= options.Spacing;
        }
    }
    if (options.Ground) stage.AddGround(assets);
    const View view = Frame(stage.Whole, options);

    const OffscreenContext context;
    Painter painter;
    // Needs the painter first, as the levels depend on whether it draws in software.
    const RenderQuality quality = RenderQuality::ForLevel(options.Quality, painter.IsSoftware());
    std::vector<double> times;
    // Every pass draws the same scene from the same view, so more frames give steadier times and
    // not another picture.
    for (int frame = 0; frame < options.Frames; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        painter.BeginFrame({options.Size[0], options.Size[1], options.Scale, quality});
        painter.Draw(view, {.FogEnd = view.Far}, stage.Items);
        painter.EndFrame({});
        painter.Finish();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    painter.Capture()->SavePng(options.Output);
    // Sorted, the first time is the best and the one at half the count the median: the third
    // shortest of four. Both need at least one frame, which the option's check for a positive
    // number ensures.
    std::sort(times.begin(), times.end());
    fmt::print("{}: {} draw calls, {} triangles, median {:.1f} ms, best {:.1f} ms\n", options.Output,
               painter.Statistics().DrawCalls, painter.Statistics().Triangles, times[times.size() / 2], times[0]);
}

}  // namespace

// The try covers the whole function, so a failure to load, draw or save that throws ends in a
// message on stderr and exit code 1.
int main(int argc, char** argv) try {
    Options options;
    CLI::App app("Draws glTF models to a PNG as the game would.");
    // The options are bound to the fields by reference, and parsing writes into them. What is not
    // given on the command line keeps its default.
    app.add_option("models", options.Models, "glTF files")->required();
    app.add_option("-o,--output", options.Output, "the PNG to write");
    app.add_option("--size", options.Size, "WxH")->delimiter('x')->expected(2)->check(CLI::Range(1, 8192));
    app.add_option("--eye", options.Eye, "x,y,z of the camera; without it everything is framed")
        ->delimiter(',')
        ->expected(3);
    app.add_option("--at", options.Target, "x,y,z to look at")->delimiter(',')->expected(3);
    app.add_option("--yaw", options.Yaw, "the way a framing camera looks, degrees");
    app.add_option("--pitch", options.Pitch, "how far a framing camera looks down, degrees");
    app.add_option("--far", options.Far, "view distance, metres");
    app.add_option("--spacing", options.Spacing, "metres between models and poses, set in a row");
    app.add_option("--clip", options.Clip, "file.glb#Name to pose with");
    app.add_option("--times", options.Times, "seconds into the clip, a copy for each")->delimiter(',');
    app.add_option("--hide", options.Hidden, "nodes to leave out")->delimiter(',');
    app.add_flag("--ground", options.Ground, "add a floor at height 0");
    app.add_option("--quality", options.Quality, "6 to 9");
    app.add_option("--scale", options.Scale, "render scale")->check(CLI::Range(0.1, 2.0));
    app.add_option("--frames", options.Frames, "how many to draw and time")->check(CLI::PositiveNumber);
    // Returns from main by itself, with CLI11's exit code, after a wrong argument or a call for
    // help.
    CLI11_PARSE(app, argc, argv);
    Preview(options);
    return 0;
} catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return 1;
}
