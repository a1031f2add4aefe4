/*
 * Parses a glTF model, text or binary, and hands out its accessors as vectors, matrices and
 * integers, and its pictures as encoded bytes. Accessor reads take one of two paths: `ReadPlain`
 * passes ordinary data straight to the caller, while `Numbers` builds a list of doubles for
 * sparse, normalised or viewless accessors. Both get their bytes through `ViewBytes`, which checks
 * the view against its buffer, and then check the accessor against the view. The helpers at the
 * end make names, nodes and colours fit the engine.
 */
#include "engine/assets/gltf/GltfFile.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace engine::gltf {
namespace {

// 8,388,608 elements. An accessor without a buffer view has no bytes to bound its count, so this
// bounds the list of zeros that `Numbers` makes for it: at most 1 GiB, for 4x4 matrices.
constexpr size_t kMostElements = size_t{1} << 23U;

/// Visits a value of the type that a glTF component type stands for.
template <class Visit>
auto WithComponentType(int componentType, Visit visit) {
    // The value passed is always zero and only its type matters. `visit` is compiled for all six
    // types and must return the same type for each.
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE: return visit(int8_t{});
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return visit(uint8_t{});
        case TINYGLTF_COMPONENT_TYPE_SHORT: return visit(int16_t{});
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return visit(uint16_t{});
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return visit(uint32_t{});
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return visit(float{});
        default: throw std::runtime_error(fmt::format("unknown component type {}", componentType));
    }
}

size_t WidthOf(const tinygltf::Accessor& accessor) {
    // The library answers -1 for an accessor type it does not know, which would turn into a huge
    // width; that is read as one component instead.
    return static_cast<size_t>(std::max(tinygltf::GetNumComponentsInType(accessor.type), 1));
}

/// The library does not check the range of a picture inside a buffer, so those are fetched later, by `ImageBytes`.
bool KeepEncoded(tinygltf::Image* image, int, std::string*, std::string*, int, int, const unsigned char* bytes,
                 int size, void*) {
    // Keeps the file's encoded bytes, not pixels, in the field where the library would normally
    // put decoded ones.
    if (image->bufferView < 0) image->image.assign(bytes, bytes + size);
    return true;
}

/// The library does not check the length of a binary file's second chunk against the file either.
void RequireWholeChunks(const std::string& bytes) {
    constexpr size_t kFileHeader = 12;
    constexpr size_t kChunkHeader = 8;
    size_t at = kFileHeader;
    while (at + kChunkHeader <= bytes.size()) {
        uint32_t length = 0;
        std::memcpy(&length, &bytes[at], sizeof length);
        // The stored length leaves out the chunk's own header. A first chunk of 1000 bytes moves
        // `at` from 12 to 1020, so a file of 900 bytes ends the loop with `at` past its end and
        // fails below.
        at += kChunkHeader + length;
    }
    Require(at <= bytes.size(), "the file is cut short");
}

}  // namespace

void Require(bool holds, std::string_view problem) {
    // The text is copied because `problem` often views a temporary string. Callers build that
    // string even when the condition holds, so costly messages do not belong in tight loops.
    if (!holds) throw std::runtime_error(std::string(problem));
}

File::File(const std::string& bytes, const std::filesystem::path& folder) {
    tinygltf::TinyGLTF parser;
    // Must come before loading, or the library would use its own picture loader.
    parser.SetImageLoader(KeepEncoded, nullptr);
    std::string error;
    std::string warning;
    const auto size = static_cast<unsigned>(bytes.size());
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const bool binary = bytes.starts_with("glTF");
    if (binary) RequireWholeChunks(bytes);
    const bool parsed = binary ? parser.LoadBinaryFromMemory(&model, &error, &warning, data, size, folder)
                               : parser.LoadASCIIFromString(&model, &error, &warning, bytes.data(), size, folder);
    // Only the first line of the library's report is kept, so the message stays on one line.
    Require(parsed, error.substr(0, error.find('\n')));
    // Only extensions the model declares as required are refused; one it merely uses does not stop
    // the import.
    for (const std::string& extension : model.extensionsRequired) {
        Require(extension == "KHR_materials_unlit" || extension == "KHR_mesh_quantization",
                fmt::format("it needs the extension {}", extension));
    }
}

std::span<const uint8_t> File::ViewBytes(int view) const {
    const tinygltf::BufferView& range = At(model.bufferViews, view, "buffer view");
    const std::span<const uint8_t> data = At(model.buffers, range.buffer, "buffer").data;
    // Compares with the space left instead of adding offset and length, as the sum could wrap
    // around. With 100 bytes and offset 90, a length of 20 exceeds the remaining 10 and fails. The
    // span returned points into `model` and must not outlive this object.
    Require(range.byteOffset <= data.size() && range.byteLength <= data.size() - range.byteOffset,
            "a buffer view reaches beyond its buffer");
    return data.subspan(range.byteOffset, range.byteLength);
}

std::vector<double> File::ReadView(int view, size_t offset, size_t count, size_t width, int componentType) const {
    const std::span<const uint8_t> bytes = ViewBytes(view);
    return WithComponentType(componentType, [&](auto component) {
        const size_t element = width * sizeof component;
        // A stride of 0 means the elements are packed, so the element's own size takes over.
        const size_t stride = std::max(model.bufferViews[view].byteStride, element);
        // The last element needs only its own bytes, not a full stride: three elements of 12 bytes
        // with stride 16 need 2 * 16 + 12 = 44. The offset is tested first so that the subtraction
        // cannot wrap.
        Require(count == 0 || (offset <= bytes.size() && (count - 1) * stride + element <= bytes.size() - offset),
                "an accessor reaches beyond its buffer view");
        std::vector<double> numbers;
        numbers.reserve(count * width);
        for (size_t i = 0; i < count; ++i) {
            for (size_t part = 0; part < width; ++part) {
                // Copied byte by byte because nothing guarantees that the data is aligned for its
                // type.
                std::memcpy(&component, &bytes[offset + i * stride + part * sizeof component], sizeof component);
                numbers.push_back(component);
            }
        }
        return numbers;
    });
}

// Doubles hold every component type exactly, up to 32-bit integers. The order matters: sparse
// values are stored raw like the base values, so they must be in place before normalising scales
// both.
std::vector<double> File::Numbers(const tinygltf::Accessor& accessor) const {
    Require(accessor.count <= kMostElements, "an accessor is too long");
    const size_t width = WidthOf(accessor);
    const int type = accessor.componentType;
    std::vector<double> numbers = accessor.bufferView < 0
                                      ? std::vector<double>(accessor.count * width)
                                      : ReadView(accessor.bufferView, accessor.byteOffset, accessor.count, width, type);
    if (const auto& sparse = accessor.sparse; sparse.isSparse) {
        const auto count = static_cast<size_t>(sparse.count);
        // A negative count has become a huge one in the cast, so it fails here too.
        Require(count <= accessor.count, "a sparse accessor has too many values");
        const auto& where = sparse.indices;
        const auto places = ReadView(where.bufferView, where.byteOffset, count, 1, where.componentType);
        const auto values = ReadView(sparse.values.bufferView, sparse.values.byteOffset, count, width, type);
        for (size_t i = 0; i < count; ++i) {
            Require(places[i] >= 0 && places[i] < static_cast<double>(accessor.count), "a sparse index is too large");
            // With width 3, place 5 overwrites numbers 15 to 17.
            std::copy_n(&values[i * width], width, &numbers[static_cast<size_t>(places[i]) * width]);
        }
    }
    if (accessor.normalized && type != TINYGLTF_COMPONENT_TYPE_FLOAT) {
        const double most =
            WithComponentType(type, [](auto c) -> double { return std::numeric_limits<decltype(c)>::max(); });
        // For signed bytes 127 becomes 1, and -128 would give about -1.008, so it is held at -1.
        // For unsigned bytes 51 becomes 0.2.
        for (double& number : numbers) number = std::max(number / most, -1.0);
    }
    for (const double number : numbers) Require(std::isfinite(number), "an accessor holds what is not a number");
    return numbers;
}

template <class Put>
bool File::ReadPlain(const tinygltf::Accessor& accessor, size_t width, Put put) const {
    const int type = accessor.componentType;
    // False is returned before `put` is ever called, so the caller can start afresh with
    // `Numbers`. Bad ranges throw instead of returning false.
    if (accessor.bufferView < 0 || accessor.sparse.isSparse ||
        (accessor.normalized && type != TINYGLTF_COMPONENT_TYPE_FLOAT))
        return false;
    Require(accessor.count <= kMostElements, "an accessor is too long");
    const std::span<const uint8_t> bytes = ViewBytes(accessor.bufferView);
    const size_t offset = accessor.byteOffset;
    const size_t count = accessor.count;
    return WithComponentType(type, [&](auto component) {
        const size_t element = width * sizeof component;
        const size_t stride = std::max(model.bufferViews[accessor.bufferView].byteStride, element);
        Require(count == 0 || (offset <= bytes.size() && (count - 1) * stride + element <= bytes.size() - offset),
                "an accessor reaches beyond its buffer view");
        for (size_t i = 0; i < count; ++i) {
            for (size_t part = 0; part < width; ++part) {
                std::memcpy(&component, &bytes[offset + i * stride + part * sizeof component], sizeof component);
                // Integers are always finite, so the test is compiled for floats only.
                if constexpr (std::is_floating_point_v<decltype(component)>)
                    Require(std::isfinite(component), "an accessor holds what is not a number");
                put(i, part, component);
            }
        }
        return true;
    });
}

std::vector<Vec4> File::Vectors(int accessor) const {
    const tinygltf::Accessor& source = At(model.accessors, accessor, "accessor");
    const auto width = static_cast<int>(WidthOf(source));
    // Keeps `part` within the four components of a `Vec4` on both paths below.
    Require(width <= 4, "matrices stand where vectors should");
    // Components the accessor lacks keep these values: a position (1, 2, 3) comes out as (1, 2, 3,
    // 1).
    std::vector<Vec4> vectors(source.count, Vec4(0, 0, 0, 1));
    // Most of a large model is plain floats: read straight into the vectors.
    if (ReadPlain(source, static_cast<size_t>(width), [&](size_t element, size_t part, auto value) {
            vectors[element][static_cast<int>(part)] = static_cast<float>(value);
        }))
        return vectors;
    const std::vector<double> numbers = Numbers(source);
    auto next = numbers.begin();
    for (Vec4& vector : vectors) {
        for (int part = 0; part < width; ++part) vector[part] = static_cast<float>(*next++);
    }
    return vectors;
}

std::vector<Mat4> File::Matrices(int accessor) const {
    const tinygltf::Accessor& source = At(model.accessors, accessor, "accessor");
    Require(source.type == TINYGLTF_TYPE_MAT4, "bind poses are not 4x4 matrices");
    const std::vector<double> numbers = Numbers(source);
    std::vector<Mat4> matrices(source.count);
    auto next = numbers.begin();
    for (Mat4& matrix : matrices) {
        // glTF stores matrices column by column, so number 13 goes to `matrix[3][1]`.
        for (int part = 0; part < 16; ++part) matrix[part / 4][part % 4] = static_cast<float>(*next++);
    }
    return matrices;
}

// The result is flat: an accessor of four-component elements gives four integers for each element,
// in order.
std::vector<uint32_t> File::Integers(int accessor) const {
    const tinygltf::Accessor& source = At(model.accessors, accessor, "accessor");
    Require(source.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT, "indices are not whole numbers");
    std::vector<uint32_t> integers;
    integers.reserve(source.count * WidthOf(source));
    if (ReadPlain(source, WidthOf(source), [&](size_t, size_t, auto value) {
            integers.push_back(static_cast<uint32_t>(static_cast<int64_t>(value)));
        }))
        return integers;
    // Goes through a signed 64-bit integer because casting a negative double straight to an
    // unsigned type is undefined. This way -1 wraps to 4294967295, the same as on the plain path.
    for (const double number : Numbers(source)) integers.push_back(static_cast<uint32_t>(static_cast<int64_t>(number)));
    return integers;
}

std::span<const uint8_t> File::ImageBytes(int image) const {
    const tinygltf::Image& source = At(model.images, image, "image");
    if (source.bufferView >= 0) return ViewBytes(source.bufferView);
    // A picture outside the buffers has its bytes from `KeepEncoded`; an empty list means that
    // none arrived.
    Require(!source.image.empty(), fmt::format("the picture '{}' is missing", source.uri));
    return source.image;
}

std::string UniqueNames::Take(std::string wanted, std::string_view fallback) {
    std::replace(wanted.begin(), wanted.end(), '/', '_');
    // The fallback is used as given, so it must itself be fit for a path.
    if (wanted.empty() || wanted == "." || wanted == "..") wanted = fallback;
    std::string name = wanted;
    // Asking for "arm" three times gives "arm", "arm.1" and "arm.2". Numbered names are taken as
    // well, so a later wish for "arm.1" gives "arm.1.1".
    for (int copy = 1; !taken.insert(name).second; ++copy) name = fmt::format("{}.{}", wanted, copy);
    return name;
}

Node ToNode(const tinygltf::Value& value) {
    if (value.IsBool()) return Node::Scalar(value.Get<bool>() ? "true" : "false");
    if (value.IsNumber()) return Node::Scalar(fmt::format("{}", value.GetNumberAsDouble()));
    if (value.IsString()) return Node::Scalar(value.Get<std::string>());
    if (value.IsArray()) {
        Node list = Node::List();
        for (const auto& item : value.Get<tinygltf::Value::Array>()) list.Append(ToNode(item));
        return list;
    }
    // Null, and any kind not handled above, becomes a null node.
    if (!value.IsObject()) return {};
    Node map = Node::Map();
    for (const auto& [key, item] : value.Get<tinygltf::Value::Object>()) map.Set(key, ToNode(item));
    return map;
}

Color FromLinear(Vec4 color) {
    // The sRGB curve: a straight line near black and a power above it, so 0.001 becomes about
    // 0.013 and 0.5 about 0.735. Alpha is not light and passes unchanged.
    const auto encode = [](float v) { return v < 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1 / 2.4f) - 0.055f; };
    return {encode(color.x), encode(color.y), encode(color.z), color.w};
}

}  // namespace engine::gltf
