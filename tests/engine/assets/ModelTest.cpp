/*
 * Checks how glTF files become models: geometry mirrored into the engine's space, skins, animation
 * clips, and the errors for broken files. GltfText collects raw numbers in one buffer, and its
 * Accessor returns the index that a test then writes into its JSON. Json wraps the whole into a
 * document, so the accessors have to be made before it is called. The fixture writes that text
 * into a temporary folder and loads it by name through Assets. RightHanded and Mirror work out the
 * expected vectors apart from the loader.
 */
#include <cmath>
#include <cstring>

#include <gmock/gmock.h>

#include "engine/assets/Assets.h"
#include "engine/assets/Model.h"
#include "support/Near.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

using support::Near;
using testing::ElementsAre;
using testing::HasSubstr;

// Component type codes of the glTF standard, for unsigned bytes, unsigned shorts and 32-bit
// floats. The code given to Accessor has to match its T, as nothing checks the two against each
// other.
constexpr int kByte = 5121;
constexpr int kShort = 5123;
constexpr int kFloat = 5126;

std::string Base64(const std::string& bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // The cast to an unsigned byte comes first because char may be signed: a byte of 0x80 or
        // more would otherwise fill the upper bits of the group with ones.
        uint32_t group = static_cast<uint8_t>(bytes[i]) << 16U;
        if (i + 1 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 1]) << 8U;
        if (i + 2 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 2]);
        for (size_t digit = 0; digit < 4; ++digit) {
            // Each three bytes give four digits of six bits. A last group of one byte has two
            // digits and two '=', and one of two bytes has three digits and one '=': "M" becomes
            // "TQ==".
            text += i + digit <= bytes.size() ? kDigits[(group >> (18 - 6 * digit)) & 63U] : '=';
        }
    }
    return text;
}

/// Writes glTF as a tool other than ours would: JSON text, with its buffer beside it or inside it as a data URI.
class GltfText {
public:
    // Appends the values as they lie in memory and returns the new accessor's index. The number of
    // values has to be a multiple of the type's width, or the count is rounded down.
    template <class T>
    int Accessor(std::initializer_list<T> values, int componentType, const char* type, bool normalized = false) {
        const size_t offset = buffer.size();
        for (const T value : values) buffer.append(reinterpret_cast<const char*>(&value), sizeof value);
        // Pads to a multiple of four, so that floats added later start where glTF allows them to.
        // Three shorts take 6 bytes and the next accessor starts at 8, while the view's byteLength
        // stays 6.
        buffer.resize((buffer.size() + 3) / 4 * 4);
        // The digit in VEC2, VEC3 or VEC4 is the width. MAT4 has a digit in the same place but
        // holds 16 numbers, so it is picked out before.
        const size_t width = std::string_view(type) == "SCALAR" ? 1
                             : std::string_view(type) == "MAT4" ? 16
                                                                : type[3] - '0';
        views.push_back(
            fmt::format(R"({{"buffer": 0, "byteOffset": {}, "byteLength": {}}})", offset, values.size() * sizeof(T)));
        accessors.push_back(
            fmt::format(R"({{"bufferView": {}, "componentType": {}, "count": {}, "type": "{}", "normalized": {}}})",
                        views.size() - 1, componentType, values.size() / width, type, normalized));
        return static_cast<int>(accessors.size()) - 1;
    }

    /// `rest` is the JSON after the buffers, accessors and views, starting with a comma.
    std::string Json(const std::string& rest, const std::string& bufferUri = {}) const {
        // With no URI given the buffer goes inside the text, and a test needs no second file.
        const std::string uri =
            bufferUri.empty() ? "data:application/octet-stream;base64," + Base64(buffer) : bufferUri;
        return fmt::format(R"({{"asset": {{"version": "2.0", "generator": "Another tool"}},
"buffers": [{{"byteLength": {}, "uri": "{}"}}], "bufferViews": [{}], "accessors": [{}]{}}})",
                           buffer.size(), uri, fmt::join(views, ","), fmt::join(accessors, ","), rest);
    }

    // Public so that a test can write the bytes to a file of their own.
    std::string buffer;

private:
    std::vector<std::string> views, accessors;
};

class ModelTest : public testing::Test {
protected:
    std::shared_ptr<Model> Load(const std::string& name, const std::string& text) {
        folder.Write(name, text);
        return assets.Get<Model>(name);
    }

    // Declared before `assets`, which is built from this folder's path: members are initialised in
    // the order they are declared.
    support::TempFolder folder;
    Assets assets{{folder.Path()}};
};

/// glTF's rotation of a right-handed vector.
Vec3 RightHanded(const std::vector<float>& xyzw, Vec3 v) {
    // glm's constructor takes w first, while glTF stores it last. Normalising makes up for the
    // rounded numbers in the tests, such as 0.7071.
    return glm::normalize(glm::quat(xyzw[3], xyzw[0], xyzw[1], xyzw[2])) * v;
}

Vec3 Mirror(Vec3 v) {
    // Changing the sign of one axis turns a right-handed space into a left-handed one. Done twice
    // it gives the vector back, so it serves in both directions.
    return {-v.x, v.y, v.z};
}

TEST_F(ModelTest, AnotherToolsTextFileIsMirroredIntoOurSpaceWithItsFacesStillFacingOut) {
    GltfText gltf;
    const int positions = gltf.Accessor<float>({0, 0, 0, 1, 0, 0, 0, 1, 0}, kFloat, "VEC3");
    const int normals = gltf.Accessor<float>({0, 0, 1, 0, 0, 1, 0, 0, 1}, kFloat, "VEC3");
    const int uvs = gltf.Accessor<uint16_t>({0, 0, 65535, 0, 0, 65535}, kShort, "VEC2", true);
    const int indices = gltf.Accessor<uint16_t>({0, 1, 2}, kShort, "SCALAR");
    const std::vector<float> turn = {0.1f, 0.3f, -0.2f, 0.927f};
    const std::string rest = fmt::format(R"(,
"meshes": [{{"name": "Sail", "primitives": [{{"attributes": {{"POSITION": {}, "NORMAL": {}, "TEXCOORD_0": {}}}, "indices": {}}}]}}],
"nodes": [{{"name": "Boat", "translation": [2, 3, 4], "rotation": [{}], "children": [1]}},
          {{"name": "Mast", "mesh": 0, "matrix": [0, 0, -2, 0,  0, 2, 0, 0,  2, 0, 0, 0,  5, 6, 7, 1]}}],
"scenes": [{{"nodes": [0]}}], "scene": 0)",
                                         positions, normals, uvs, indices, fmt::join(turn, ","));
    // The buffer lies in the model's own folder, and the JSON names it without that folder, so its
    // URI has to be resolved from where the model is.
    folder.Write("models/boat.bin", gltf.buffer);
    const auto model = Load("models/boat.gltf", gltf.Json(rest, "boat.bin"));

    ASSERT_EQ(model->Nodes.size(), 2u);
    const ModelNode& boat = model->Nodes[0];
    const ModelNode& mast = model->Nodes[1];
    EXPECT_EQ(mast.Path, "Boat/Mast");
    EXPECT_EQ(mast.Parent, 0);
    EXPECT_THAT(boat.Position, Near({-2, 3, 4}));
    // Turning a mirrored vector in our space must give the mirror of what the file's own turn
    // gives. The three axes fix the rotation, and the last vector mixes them.
    for (const Vec3& v : {kRight, kUp, kForward, Vec3(1, 2, 3)}) {
        EXPECT_THAT(boat.Rotation * Mirror(v), Near(Mirror(RightHanded(turn, v)), 1e-3f));
    }
    // The matrix doubles, and turns the file's +z to its +x, which is our -x.
    EXPECT_THAT(mast.Position, Near({-5, 6, 7}));
    // glTF writes matrices column by column. The first three columns here each have length 2,
    // which is the scale, and the last holds the position.
    EXPECT_THAT(mast.Scale, Near({2, 2, 2}));
    EXPECT_THAT(mast.Rotation * kForward, Near({-1, 0, 0}));

    const Mesh& sail = *mast.Shape;
    EXPECT_EQ(sail.Name, "Sail");
    // The order of the vertices is left open, so the checks below find a corner by its position
    // instead of its index.
    EXPECT_THAT(sail.Positions, testing::UnorderedElementsAre(Near(kZero), Near({-1, 0, 0}), Near({0, 1, 0})));
    // The file's corner at x = 1 has u = 1 and now lies at x = -1, so u is the position's x with
    // its sign changed.
    for (size_t i = 0; i < sail.Positions.size(); ++i) {
        // The file's corners are at their own texture coordinates, and the whole 16 bits are 1.
        EXPECT_EQ(sail.Uvs[i], Vec2(-sail.Positions[i].x, sail.Positions[i].y));
        EXPECT_THAT(sail.Normals[i], Near({0, 0, 1}));
    }
    // Mirroring turns a face inside out, so its corners must go the other way round to stay clockwise from the front.
    ASSERT_EQ(sail.Indices.size(), 3u);
    const Vec3 a = sail.Positions[sail.Indices[0]];
    const Vec3 b = sail.Positions[sail.Indices[1]];
    const Vec3 c = sail.Positions[sail.Indices[2]];
    // In the file's order the mirrored corners would give a cross product along -z, against the
    // normal. With two of them swapped it points along +z.
    EXPECT_GT(Dot(Cross(b - a, c - a), sail.Normals[0]), 0) << "it faces away from its normal";
    // Compares addresses: asking for the mesh by name must give the very one the node uses, not a
    // second copy.
    EXPECT_EQ(Model::MeshAt(assets, "models/boat.gltf#Sail").get(), &sail);
}

TEST_F(ModelTest, SkinsKeepTheirBonesAndWeightsAndClipsTheirKeysAndEvents) {
    GltfText gltf;
    const int positions = gltf.Accessor<float>({0, 0, 0, 1, 0, 0, 0, 1, 0}, kFloat, "VEC3");
    const int joints = gltf.Accessor<uint8_t>({0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, kByte, "VEC4");
    // The weights do not add up to one on purpose. The first vertex has 1 and 3, which become 0.25
    // and 0.75 and are then put in order, so that bone 1 comes first.
    const int weights = gltf.Accessor<float>({1, 3, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}, kFloat, "VEC4");
    const int binds = gltf.Accessor<float>({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0,  0,  0, 1,  //
                                            1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, 0, 1},
                                           kFloat, "MAT4");
    const int times = gltf.Accessor<float>({0, 0.5f, 1.5f}, kFloat, "SCALAR");
    const int moves = gltf.Accessor<float>({0, 0, 0, 1, 0, 0, 2, 0, 0}, kFloat, "VEC3");
    const int turns = gltf.Accessor<float>({0, 0, 0, 1, 0, 0.7071f, 0, 0.7071f, 0, 1, 0, 0}, kFloat, "VEC4");
    // The scene starts at the last node, Root, so the paths and parents cannot be had by simply
    // reading the nodes in the file's order.
    const auto model =
        Load("models/arm.gltf", gltf.Json(fmt::format(R"(,
"meshes": [{{"primitives": [{{"attributes": {{"POSITION": {}, "JOINTS_0": {}, "WEIGHTS_0": {}}}}}]}}],
"skins": [{{"joints": [1, 2], "inverseBindMatrices": {}}}],
"nodes": [{{"name": "Body", "mesh": 0, "skin": 0}}, {{"name": "Shoulder", "children": [2]}},
          {{"name": "Elbow", "translation": [1, 2, 0]}}, {{"name": "Root", "children": [0, 1]}}],
"scenes": [{{"nodes": [3]}}],
"animations": [{{"name": "Wave",
  "samplers": [{{"input": {}, "output": {}}}, {{"input": {}, "output": {}, "interpolation": "STEP"}}],
  "channels": [{{"sampler": 0, "target": {{"node": 2, "path": "translation"}}}},
               {{"sampler": 1, "target": {{"node": 1, "path": "rotation"}}}}],
  "extras": {{"loop": true, "events": [{{"time": 1, "call": "Step", "with": "left"}}, {{"time": 0.25, "call": "Lift"}}]}}}}])",
                                                      positions, joints, weights, binds, times, moves, times, turns)));
    const Mesh& body = *model->Meshes.at(0);
    EXPECT_THAT(body.BoneNames, ElementsAre("Shoulder", "Elbow"));
    // [3] is the matrix's last column, its translation. The file has {-1, -2, 0}, and mirroring
    // changes the sign of x.
    EXPECT_THAT(Vec3(body.BindPoses[1][3]), Near({1, -2, 0}));
    ASSERT_EQ(body.Skin.size(), 3u);
    EXPECT_EQ(body.Skin[0].Bones[0], 1) << "the heaviest bone first";
    EXPECT_FLOAT_EQ(body.Skin[0].Weights[0], 0.75f);
    EXPECT_FLOAT_EQ(body.Skin[0].Weights[1], 0.25f);
    EXPECT_FLOAT_EQ(body.Skin[1].Weights[0], 1);
    // Found by path, because a node's place in the model need not be its place in the file.
    const auto bodyNode = std::ranges::find(model->Nodes, std::string("Root/Body"), &ModelNode::Path);
    ASSERT_NE(bodyNode, model->Nodes.end());
    ASSERT_EQ(bodyNode->Bones.size(), 2u);
    // The bones are indexes into the model's nodes, in the order of the skin's joints.
    EXPECT_EQ(model->Nodes[bodyNode->Bones[1]].Path, "Root/Shoulder/Elbow");

    const AnimationClip& wave = *Model::ClipAt(assets, "models/arm.gltf#Wave");
    EXPECT_FLOAT_EQ(wave.Length, 1.5f);
    EXPECT_TRUE(wave.Loop);
    ASSERT_EQ(wave.Channels.size(), 2u);
    EXPECT_EQ(wave.Channels[0].Path, "Root/Shoulder/Elbow");
    // 1 s is half way between the keys at 0.5 and 1.5 s, so x is half way from 1 to 2, then
    // mirrored.
    EXPECT_THAT(wave.Channels[0].SampleVector(1), Near({-1.5f, 0, 0}));
    EXPECT_EQ(wave.Channels[1].Between, Interpolation::Step);
    // A stepped channel holds its last key, here the quarter turn from 0.5 s, where a linear one
    // would be half way on to the next.
    EXPECT_THAT(wave.Channels[1].SampleRotation(1) * Mirror(kForward),
                Near(Mirror(RightHanded({0, 0.7071f, 0, 0.7071f}, kForward)), 1e-3f));
    ASSERT_EQ(wave.Events.size(), 2u);
    // The file lists the event at 1 s first. In the clip they stand in order of time.
    EXPECT_EQ(wave.Events[0].Call, "Lift");
    EXPECT_EQ(std::get<std::string>(wave.Events[1].With), "left");
}

TEST_F(ModelTest, ABrokenFileIsAContentErrorThatSaysWhatIsWrong) {
    GltfText gltf;
    const int three = gltf.Accessor<float>({0, 0, 0, 1, 0, 0, 0, 1, 0}, kFloat, "VEC3");
    const int backwards = gltf.Accessor<float>({1, 0}, kFloat, "SCALAR");
    const int two = gltf.Accessor<float>({0, 0, 0, 1, 1, 1}, kFloat, "VEC3");
    const int far = gltf.Accessor<uint16_t>({0, 1, 7}, kShort, "SCALAR");
    const int strange = gltf.Accessor<float>({0, 0, 0, 1, 0, 0, std::nanf(""), 1, 0}, kFloat, "VEC3");
    // Puts one primitive into the smallest scene that uses it. It calls Json anew each time, so
    // the accessors above can be used in it by index.
    const auto mesh = [&](const std::string& primitive) {
        return gltf.Json(R"(, "meshes": [{"primitives": [)" + primitive +
                         R"(]}], "nodes": [{"mesh": 0}], "scenes": [{"nodes": [0]}])");
    };
    std::string binary = "glTF";
    // The lengths are given because a plain literal would end at its first zero byte. The header
    // claims 255 bytes and the file has 22.
    binary += std::string("\2\0\0\0", 4) + std::string("\xff\0\0\0", 4) + std::string("\x40\0\0\0JSON", 8) + "{}";

    // Each file is paired with words its error must contain. The index 7 points past three
    // vertices, accessor 9 is past the five that were made, 1e39 is too large for a float, and
    // gone.bin is never written. In the case with two parents, node 0 is a root of the scene and
    // also a child of node 1.
    const std::pair<std::string, const char*> cases[] = {
        {"not json", "syntax error"},
        {binary, "cut short"},
        {mesh(fmt::format(R"({{"attributes": {{"POSITION": {}}}, "indices": {}}})", three, far)),
         "beyond the vertices"},
        {mesh(fmt::format(R"({{"attributes": {{"POSITION": {}, "NORMAL": {}}}}})", three, two)), "differ in length"},
        {mesh(R"({"attributes": {"POSITION": 9}})"), "no accessor 9"},
        {mesh(fmt::format(R"({{"attributes": {{"POSITION": {}}}}})", strange)), "not a number"},
        {gltf.Json(R"(, "nodes": [{"children": [1]}, {"children": [0]}], "scenes": [{"nodes": [0]}])"), "two parents"},
        {gltf.Json(R"(, "extensionsRequired": ["KHR_draco_mesh_compression"])"), "KHR_draco_mesh_compression"},
        {gltf.Json(fmt::format(R"(, "nodes": [{{}}], "animations": [{{"samplers": [{{"input": {}, "output": {}}}],
            "channels": [{{"sampler": 0, "target": {{"node": 0, "path": "translation"}}}}]}}])",
                               backwards, two)),
         "run backwards"},
        {gltf.Json(R"(, "nodes": [{"translation": [1e39, 0, 0]}])"), "not finite"},
        {gltf.Json(R"(, "nodes": [{}])", "gone.bin"), "gone.bin"},
    };
    int number = 0;
    for (const auto& [text, problem] : cases) {
        // Each case gets a name of its own, so the check for the name in the message cannot be met
        // by an earlier file's error.
        const std::string name = fmt::format("models/broken{}.gltf", ++number);
        try {
            Load(name, text);
            // Reached only if loading threw nothing. An exception of another type is not caught
            // here and fails the test too.
            ADD_FAILURE() << name << " loaded";
        } catch (const ContentError& error) {
            EXPECT_THAT(error.what(), HasSubstr(name)) << problem;
            EXPECT_THAT(error.what(), HasSubstr(problem));
        }
    }
}

}  // namespace
}  // namespace engine
