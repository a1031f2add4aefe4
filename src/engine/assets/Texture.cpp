/*
 * Holds a picture as a flat array of bytes and moves it between files, memory and single pixels.
 * Loading ends in the constructor, which goes through `Resize`, so one size check covers decoded
 * pictures and render targets alike. The format decides the bytes per pixel, and a render target
 * has none, so its pixel array stays empty and the pixel and PNG methods throw for it.
 */
#include "engine/assets/Texture.h"

#include <fstream>

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/assets/Assets.h"
#include "engine/assets/BuiltinTextures.h"

namespace engine {
namespace {

// At this limit an `Rgba` picture takes 8192 * 8192 * 4 bytes, which is 256 MiB.
constexpr int kLargestSide = 8192;
constexpr int kChannels = 4;

std::shared_ptr<Texture> ReadRenderTarget(const Node& file) {
    file.AllowKeys({"Size"});
    const Vec2 size = file.At("Size").AsVec2();
    return std::make_shared<Texture>(RoundToInt(size.x), RoundToInt(size.y), TextureFormat::RenderTarget);
}

}  // namespace

Texture::Texture(int width, int height, TextureFormat format) : format(format) {
    // `format` must be set by now, because `Resize` sizes the array from it.
    Resize(width, height);
}

std::shared_ptr<Texture> Texture::Load(Assets& assets, const std::string& path) {
    if (path.starts_with("builtin:")) {
        // A null result is not an error here: the path then goes on to be looked up as a file.
        if (auto made = MakeBuiltinTexture(path)) return made;
    }
    try {
        if (path.ends_with(".yaml")) return ReadRenderTarget(assets.Yaml(path));
        const std::string bytes = assets.Bytes(path);
        return Decode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    } catch (const std::invalid_argument& error) {
        // A bad size or an undecodable picture is known only by its message, so the path is added
        // here.
        throw ContentError(path, error.what());
    }
}

std::shared_ptr<Texture> Texture::Decode(std::span<const uint8_t> file) {
    int width = 0;
    int height = 0;
    // The pointer frees the decoder's buffer even when the `Texture` constructor throws for a
    // picture that is too large.
    const std::unique_ptr<uint8_t, void (*)(void*)> decoded(
        stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, nullptr, kChannels),
        stbi_image_free);
    if (!decoded) throw std::invalid_argument("the picture is not a whole PNG or JPEG");
    auto texture = std::make_shared<Texture>(width, height);
    // The counts match because the decoder was asked for four channels, whatever the file holds,
    // and the default format is `Rgba`.
    std::copy_n(decoded.get(), texture->pixels.size(), texture->pixels.begin());
    texture->Mipmaps = true;
    return texture;
}

void Texture::SavePng(const std::filesystem::path& file) const {
    const std::string bytes = EncodePng();
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the test after it also catches a write that fails
    // late, as on a full disk.
    out.close();
    if (!out) throw std::runtime_error(fmt::format("cannot write {}", file.string()));
}

std::string Texture::EncodePng() const {
    if (pixels.empty()) throw std::runtime_error("a render texture has no pixels to save");
    std::string bytes;
    const auto write = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    // The final 0 is the row stride and means tightly packed rows. An `Alpha` texture goes out
    // with one channel, as a grey PNG.
    if (!stbi_write_png_to_func(write, &bytes, width, height, static_cast<int>(BytesPerPixel()), pixels.data(), 0))
        throw std::runtime_error("cannot encode a PNG");
    return bytes;
}

void Texture::Resize(int newWidth, int newHeight) {
    // Checked before anything changes, so a refused size leaves the texture as it was.
    if (std::min(newWidth, newHeight) < 1 || std::max(newWidth, newHeight) > kLargestSide) {
        throw std::invalid_argument(
            fmt::format("a texture's sides must be 1 to {} pixels, not {}x{}", kLargestSide, newWidth, newHeight));
    }
    width = newWidth;
    height = newHeight;
    pixels.assign(BytesPerPixel() * width * height, 0);
    Apply();
}

Color Texture::GetPixel(int x, int y) const {
    const size_t at = OffsetOf(x, y);
    const auto channel = [&](size_t index) { return static_cast<float>(pixels[at + index]) / 255; };
    if (format == TextureFormat::Alpha) return kWhite.WithAlpha(channel(0));
    return {channel(0), channel(1), channel(2), channel(3)};
}

void Texture::SetPixel(int x, int y, Color color) {
    const size_t at = OffsetOf(x, y);
    const Vec4 channels = format == TextureFormat::Alpha ? Vec4(color.a) : color.Rgba();
    for (size_t i = 0; i < BytesPerPixel(); ++i) {
        // Clamped before scaling, so 1.5 is stored as 255 and -1 as 0; 0.2 becomes 51. An `Alpha`
        // texture keeps only the colour's alpha.
        pixels[at + i] = static_cast<uint8_t>(RoundToInt(Clamp01(channels[static_cast<int>(i)]) * 255));
    }
}

size_t Texture::BytesPerPixel() const {
    if (format == TextureFormat::RenderTarget) return 0;
    return format == TextureFormat::Alpha ? 1 : kChannels;
}

size_t Texture::OffsetOf(int x, int y) const {
    if (pixels.empty() || x < 0 || y < 0 || x >= width || y >= height) {
        throw std::out_of_range(fmt::format("the texture has no pixel ({}, {})", x, y));
    }
    // For `Rgba` and a width of 4, pixel (1, 2) starts at (2 * 4 + 1) * 4 = 36.
    return (static_cast<size_t>(y) * width + x) * BytesPerPixel();
}

}  // namespace engine
