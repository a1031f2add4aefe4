/*
 * Draws models offscreen and saves the picture as a PNG, with a line of timings. Stage poses the
 * models and collects what is to be drawn, Frame works out a view when no stage file gives a
 * camera, and Camera renders and times it. Preview makes a single picture, or hands over to
 * DrawStrip, which sets moments of one clip side by side.
 */
#include "bake/preview/Preview.h"

#include <algorithm>
#include <chrono>
#include <deque>

#include <fmt/format.h>

#include "engine/assets/Assets.h"
#include "engine/assets/Model.h"
#include "engine/assets/Texture.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Overlay.h"
#include "engine/render/Painter.h"

namespace bake {
namespace {

using namespace engine;

// Goes with the factor 4.2 in Frame: 4.2 * tan(16°) is about 1.2, which leaves a margin of a fifth
// round the subject.
constexpr float kFramingFieldOfView = 32;
/// The squares of a strip's floor, small enough to show a foot that slides.
constexpr float kChequer = 0.25F;
// In metres, a strip's floor is 14 across and 50 long, from -12.5 to 37.5 along z. The ground of a
// single picture has squares of 1 m and is 120 by 60.
constexpr int kChequersAlong = 200, kChequersAcross = 56, kChequersAround = 120;
/// Where a strip's camera stands, from the root below the hips: to the body's right, at the height of its waist.
constexpr Vec3 kStripEye{3.6F, 1.25F, 0}, kStripTarget{0, 0.85F, 0};
constexpr float kStripFieldOfView = 34;

/// Each node's place in the world at a moment of a clip, which moves the nodes of its names as an animator does.
std::vector<Mat4> Pose(const Model& model, const AnimationClip* clip, float time, const Mat4& root) {
    std::vector<Mat4> places;
    // Each node is copied, so that posing it leaves the loaded model as it was.
    for (ModelNode node : model.Nodes) {
        for (const AnimationChannel& channel : clip ? std::span(clip->Channels) : std::span<const AnimationChannel>()) {
            const size_t slash = channel.Path.rfind('/');
            // Only the last name in the path counts: `metarig/hips/spine` moves the node `spine`,
            // wherever it hangs in the model.
            if (channel.Path.substr(slash == std::string::npos ? 0 : slash + 1) != node.Name) continue;
            if (channel.Target == ChannelTarget::Position) node.Position = channel.SampleVector(time);
            if (channel.Target == ChannelTarget::Rotation) node.Rotation = channel.SampleRotation(time);
            if (channel.Target == ChannelTarget::Scale) node.Scale = channel.SampleVector(time);
        }
        // Parents must come before their children in Nodes, as the parent's place is read from the
        // list being built.
        places.push_back((node.Parent < 0 ? root : places[node.Parent]) *
                         Compose(node.Position, node.Rotation, node.Scale));
    }
    return places;
}

// A node is also hidden when any node above it is, whether by an `active` of false in its extras
// or by its name in the list.
bool IsHidden(const Model& model, const ModelNode& node, const std::vector<std::string>& hidden) {
    const Node* active = node.Extras.IsMap() ? node.Extras.Find("active") : nullptr;
    if ((active && !active->Bool()) || std::count(hidden.begin(), hidden.end(), node.Name) > 0) return true;
    return node.Parent >= 0 && IsHidden(model, model.Nodes[node.Parent], hidden);
}

// Needs at least three numbers, as it does not check the length.
Vec3 Point(const std::vector<float>& v) {
    return {v[0], v[1], v[2]};
}

/// Light and dark squares, `across` along x round the origin and `along` along z from a quarter behind it.
std::shared_ptr<Mesh> ChequeredFloor(int across, int along, float square) {
    auto floor = std::make_shared<Mesh>();
    for (int row = 0; row < along; ++row) {
        for (int column = 0; column < across; ++column) {
            // Centred on the origin: with 56 squares of 0.25 m the first column starts at -7.
            const float x = (static_cast<float>(column) - static_cast<float>(across) / 2) * square;
            const float z = (static_cast<float>(row) - static_cast<float>(along) / 4) * square;
            const Color color = (row + column) % 2 == 0 ? Color{0.55F, 0.56F, 0.58F, 1} : Color{0.4F, 0.41F, 0.44F, 1};
            const auto first = static_cast<uint32_t>(floor->Positions.size());
            // Every square has four corners of its own, since neighbours differ in colour. By the
            // right-hand rule their order faces up, as the normals do.
            for (const Vec2& corner : {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)}) {
                floor->Positions.push_back({x + corner.x * square, 0, z + corner.y * square});
                floor->Normals.push_back(kUp);
                floor->Colors.push_back(color);
            }
            floor->AddQuad(first, first + 1, first + 2, first + 3);
        }
    }
    floor->Apply();
    return floor;
}

// Collects draw items from models, props, floors and stage files, and the bounds that Frame needs.
// It keeps a reference to the options, which have to outlive it.
class Stage {
public:
    explicit Stage(const PreviewOptions& options)
        : options(options),
          assets({std::filesystem::current_path(), std::filesystem::current_path() / "build" / "content"}) {}

    Assets& Content() { return assets; }

    /// Returns the place of the model's root node, "metarig" for a person.
    Mat4 Add(const std::string& path, const Mat4& place, const std::string& clipPath, float time) {
        const Model& model = *assets.Get<Model>(path);
        const auto clip = clipPath.empty() ? nullptr : assets.Get<AnimationClip>(clipPath);
        const std::vector<Mat4> places = Pose(model, clip.get(), time, place);
        for (size_t i = 0; i < model.Nodes.size(); ++i) {
            const ModelNode& node = model.Nodes[i];
            if (!node.Shape || IsHidden(model, node, options.Hidden)) continue;
            std::vector<Mat4>& skin = skins.emplace_back();
            // The size before the push is the index of this bone, so each bone meets its own bind
            // pose.
            for (const int bone : node.Bones) skin.push_back(places[bone] * node.Shape->BindPoses[skin.size()]);
            // A skinned mesh is placed by its bones and not by its node. Its bounds go with the
            // first bone alone, so they follow the body about but not a limb that reaches out.
            const Bounds bounds = node.Shape->LocalBounds().Transformed(skin.empty() ? places[i] : skin[0]);
            items.push_back({node.Shape, node.Materials, nullptr, places[i], skin, bounds});
            whole.Add(bounds);
        }
        // The first node stands for the root; a model without nodes gives back the place it was
        // put at.
        return places.empty() ? place : places.front();
    }

    // Leaves `whole` alone, otherwise Frame would back away until the entire floor was in the
    // picture.
    void AddFloor(const std::shared_ptr<Mesh>& floor) {
        items.push_back({floor, plainMaterials, nullptr, Mat4(1), {}, floor->LocalBounds()});
    }

    /// Reads a stage file: `camera: {eye, at, fov}`, `seconds`, and `models`, each a path or
    /// `{model, at, yaw, clip, time}`.
    void Read(const std::string& file, View& view, float& seconds) {
        // `view` and `seconds` change only where the file has something to say about them, so the
        // caller's values serve as defaults.
        const Node stage = Node::ParseFile(file, file);
        stage.AllowKeys({"camera", "seconds", "models", "props"});
        if (const Node* camera = stage.Find("camera")) {
            camera->AllowKeys({"eye", "at", "fov"});
            view.Position = camera->At("eye").AsVec3();
            view.Rotation = LookRotation(camera->At("at").AsVec3() - view.Position);
            if (const Node* fov = camera->Find("fov")) view.FieldOfView = fov->Float();
            // Makes Preview keep this view, so the options for eye, target and angle no longer
            // count.
            framed = true;
        }
        if (const Node* time = stage.Find("seconds")) seconds = time->Float();
        if (const Node* props = stage.Find("props")) AddProps(props->Text());
        for (const Node& entry : stage.At("models").Items()) {
            // A bare path stands at the origin, at rest.
            if (entry.IsScalar()) {
                Add(entry.Text(), Mat4(1), {}, 0);
                continue;
            }
            entry.AllowKeys({"model", "at", "yaw", "clip", "time"});
            const Vec3 at = entry.Find("at") ? entry.At("at").AsVec3() : kZero;
            const float yaw = entry.Find("yaw") ? entry.At("yaw").Float() : 0;
            Add(entry.At("model").Text(), Compose(at, Euler(0, yaw, 0), kOne),
                entry.Find("clip") ? entry.At("clip").Text() : std::string(),
                entry.Find("time") ? entry.At("time").Float() : 0);
        }
    }

    /// The props that a city's places file lists by sector, each as the model "models/props/<name>.glb".
    void AddProps(const std::string& places) {
        for (const Node::Entry& sector : assets.Yaml(places).At("Props").Entries()) {
            for (const Node& prop : sector.Value.Items()) {
                const std::string model = "models/props/" + prop.At("Name").Text() + ".glb";
                // A prop without a baked model is passed over, so a city can be shown before all
                // its props exist.
                if (!assets.Exists(model)) continue;
                Add(model, Compose(prop.At("At").AsVec3(), Euler(0, prop.At("Yaw").Float(), 0), kOne), {}, 0);
            }
        }
    }

    // Empties the scene for the next picture of a strip, but keeps the assets and whether a camera
    // was given.
    void Clear() {
        items.clear();
        skins.clear();
        whole = {};
    }

    bool Framed() const { return framed; }
    const Bounds& Whole() const { return whole; }
    std::span<const DrawItem> Items() const { return items; }

private:
    const PreviewOptions& options;
    Assets assets;
    std::vector<DrawItem> items;
    // Growing a deque at its end leaves the vectors already in it where they are, so a view of an
    // earlier skin holds until Clear.
    std::deque<std::vector<Mat4>> skins;
    std::vector<std::shared_ptr<Material>> plainMaterials{std::make_shared<Material>()};
    Bounds whole;
    bool framed = false;
};

View Frame(const Bounds& subject, const PreviewOptions& options) {
    View view{.Aspect = static_cast<float>(options.Size[0]) / static_cast<float>(options.Size[1]), .Far = options.Far};
    const Vec3 target = options.Target.empty() ? subject.Center() : Point(options.Target);
    if (options.Eye.empty()) {
        const Vec3 half = subject.Extents();
        // The larger of two needs: the half height, and the half diagonal on the ground, which
        // holds for any yaw, over the aspect. Half extents of (4, 1, 3) at aspect 1.6 need 5 / 1.6
        // = 3.125, so 13.125 m. An aspect above 1.6 brings the camera no closer.
        const float distance = 4.2F * std::max(half.y, Length(Flat(half)) / std::min(view.Aspect, 1.6F));
        view.FieldOfView = kFramingFieldOfView;
        // Steps back from the target against the direction of view.
        view.Position = target - Euler(options.Pitch, options.Yaw, 0) * kForward * distance;
        view.Near = distance / 20;
        view.Far = std::max(view.Far, 3 * distance);
    } else {
        view.Position = Point(options.Eye);
    }
    // The distance was worked out for the standard angle and stays as it is, so a smaller angle
    // zooms in and a larger one shows more around.
    if (options.FieldOfView > 0) view.FieldOfView = options.FieldOfView;
    view.Rotation = LookRotation(target - view.Position);
    return view;
}

// Renders views and remembers how long the frames of the last one took. It keeps a reference to
// the options.
class Camera {
public:
    explicit Camera(const PreviewOptions& options)
        : options(options), quality(RenderQuality::ForLevel(options.Quality, painter.IsSoftware())) {}

    // Draws the same picture `Frames` times to time it and returns the last. `Frames` must be at
    // least 1, because the times are indexed without a check.
    std::shared_ptr<Texture> Shoot(const View& view, std::span<const DrawItem> items, float seconds) {
        std::vector<double> times;
        for (int frame = 0; frame < options.Frames; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            painter.BeginFrame({options.Size[0], options.Size[1], options.Scale, quality, seconds});
            painter.Draw(view, {.FogEnd = view.Far}, items);
            painter.EndFrame({});
            painter.Finish();
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(times.begin(), times.end());
        // The middle time, or the upper of the two middle ones: of 4 frames the third fastest. One
        // slow frame, such as the first, hardly moves it.
        median = times[times.size() / 2];
        best = times[0];
        return painter.Capture();
    }

    // The times are those of the last Shoot, so after a strip they describe its final picture
    // only.
    void Report(const std::string& output) const {
        fmt::print("{}: {} draw calls, {} triangles, median {:.1f} ms, best {:.1f} ms\n", output,
                   painter.Statistics().DrawCalls, painter.Statistics().Triangles, median, best);
    }

private:
    const PreviewOptions& options;
    // The order of these members matters: the context exists before the painter and outlives it,
    // and `quality` asks the painter whether it renders in software.
    OffscreenContext context;
    Painter painter;
    RenderQuality quality;
    double median = 0, best = 0;
};

void DrawStrip(const PreviewOptions& options) {
    if (options.Clip.empty()) throw std::invalid_argument("a strip needs a clip to show");
    Stage stage(options);
    const auto clip = stage.Content().Get<AnimationClip>(options.Clip);
    const auto floor = ChequeredFloor(kChequersAcross, kChequersAlong, kChequer);
    const int width = options.Size[0], height = options.Size[1];
    Texture strip(width * options.Strip, height);
    Camera camera(options);
    const std::vector<float> times = StripTimes(clip->Length, options.Strip, clip->Loop);
    for (size_t index = 0; index < times.size(); ++index) {
        const float time = times[index];
        // Each picture shows the body at one moment only, so the last one has to go.
        stage.Clear();
        stage.AddFloor(floor);
        Vec3 root = kZero;
        // Column 3 of the root's matrix is its position. All models stand at the origin, and the
        // camera follows the last of them.
        for (const std::string& model : options.Models) root = Vec3(stage.Add(model, Mat4(1), options.Clip, time)[3]);
        View view{.FieldOfView = kStripFieldOfView,
                  .Aspect = static_cast<float>(width) / static_cast<float>(height),
                  .Far = 60};
        // Follows the root along the ground but not up and down, so a hop is seen as a hop, and
        // the floor passes beneath so that a sliding foot shows.
        view.Position = Flat(root) + kStripEye;
        view.Rotation = LookRotation(Flat(root) + kStripTarget - view.Position);
        const auto frame = camera.Shoot(view, stage.Items(), options.Seconds);
        const auto source = frame->Pixels();
        // Bytes in one row of a single picture, at four to a pixel.
        const size_t row = static_cast<size_t>(width) * 4;
        // Each row of the strip holds that row of every picture in turn. With 4 pictures 100
        // pixels wide, row 3 of picture 2 starts at byte (3 * 4 + 2) * 400 = 5600.
        for (size_t y = 0; y < static_cast<size_t>(height); ++y)
            std::copy_n(source.begin() + static_cast<ptrdiff_t>(y * row), row,
                        strip.Pixels().begin() + static_cast<ptrdiff_t>((y * times.size() + index) * row));
    }
    strip.SavePng(options.Output);
    camera.Report(options.Output);
}

}  // namespace

std::vector<float> StripTimes(float seconds, int frames, bool loop) {
    std::vector<float> times;
    // A loop leaves out its end, which looks like its start: 4 frames of 1 s are at 0, 0.25, 0.5
    // and 0.75. A one-off clip shows its end too, so 5 frames run from 0 to 1. A single frame is
    // at 0, with no division by 0.
    const int steps = loop || frames < 2 ? frames : frames - 1;
    for (int i = 0; i < frames; ++i) times.push_back(seconds * static_cast<float>(i) / static_cast<float>(steps));
    return times;
}

void Preview(const PreviewOptions& options) {
    // A strip has its own camera and floor and takes no account of the stage file, the list of
    // times or the framing options.
    if (options.Strip > 0) {
        DrawStrip(options);
        return;
    }
    Stage stage(options);
    View view;
    float seconds = options.Seconds;
    if (!options.Stage.empty()) stage.Read(options.Stage, view, seconds);
    Vec3 place = kZero;
    // Every model is shown at every time, each copy one Spacing further along -x: two models at
    // two times with a spacing of 1 stand at 0, -1, -2 and -3.
    for (const std::string& path : options.Models) {
        for (const float time : options.Times) {
            stage.Add(path, Compose(place, kIdentity, kOne), options.Clip, time);
            place.x -= options.Spacing;
        }
    }
    const auto floor = options.Ground ? ChequeredFloor(kChequersAround, kChequersAround / 2, 4 * kChequer) : nullptr;
    if (floor) stage.AddFloor(floor);
    // Comes after everything has been added, as Frame goes by the bounds of the whole scene. A
    // stage's camera says nothing of the picture's shape or the far distance, so those are filled
    // in here.
    if (stage.Framed()) {
        view.Aspect = static_cast<float>(options.Size[0]) / static_cast<float>(options.Size[1]);
        view.Far = options.Far;
    } else {
        view = Frame(stage.Whole(), options);
    }
    Camera camera(options);
    camera.Shoot(view, stage.Items(), seconds)->SavePng(options.Output);
    camera.Report(options.Output);
}

}  // namespace bake
