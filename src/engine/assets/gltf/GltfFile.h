#pragma once

#include <set>
#include <span>

#include <tiny_gltf.h>

#include "engine/assets/Node.h"

/// The importer's own files. Each throws std::runtime_error for what is wrong with the model.
namespace engine::gltf {

/// A parsed file whose every index and byte range is checked as it is followed.
class File {
public:
    File(const std::string& bytes, const std::filesystem::path& folder);

    const tinygltf::Model* operator->() const { return &model; }

    /// An accessor's elements; components it does not have are those of (0, 0, 0, 1).
    std::vector<Vec4> Vectors(int accessor) const;
    std::vector<Mat4> Matrices(int accessor) const;
    std::vector<uint32_t> Integers(int accessor) const;
    std::span<const uint8_t> ImageBytes(int image) const;

private:
    std::vector<double> Numbers(const tinygltf::Accessor& accessor) const;
    /// Hands each number of an accessor stored plainly in a view (not sparse, not normalised) to
    /// `put(element, component, value)`, without the list of numbers that `Numbers` makes; false for any other.
    template <class Put>
    bool ReadPlain(const tinygltf::Accessor& accessor, size_t width, Put put) const;
    std::vector<double> ReadView(int view, size_t offset, size_t count, size_t width, int componentType) const;
    std::span<const uint8_t> ViewBytes(int view) const;

    tinygltf::Model model;
};

void Require(bool holds, std::string_view problem);

template <class T>
const T& At(const std::vector<T>& list, int index, std::string_view kind) {
    if (index < 0 || index >= std::ssize(list)) throw std::runtime_error(fmt::format("no {} {}", kind, index));
    return list[index];
}

/// Hands out names that differ from each other and can stand in a path.
class UniqueNames {
public:
    std::string Take(std::string wanted, std::string_view fallback);

private:
    std::set<std::string> taken;
};

Node ToNode(const tinygltf::Value& value);
/// glTF's colours are linear in light.
Color FromLinear(Vec4 color);

// glTF is right-handed; negating x makes it ours.
inline Vec3 Mirrored(Vec3 v) {
    return {-v.x, v.y, v.z};
}
inline Vec4 MirroredRotation(Vec4 q) {
    return {q.x, -q.y, -q.z, q.w};
}
inline Mat4 Mirrored(const Mat4& m) {
    const Mat4 mirror = Compose(kZero, kIdentity, {-1, 1, 1});
    return mirror * m * mirror;
}

}  // namespace engine::gltf
