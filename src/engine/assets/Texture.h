#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

class Assets;

enum class TextureFormat {
    Rgba,          ///< four bytes a pixel, alpha not premultiplied
    Alpha,         ///< one byte a pixel, drawn as white of that opacity
    RenderTarget,  ///< no pixels here: a camera draws into it
};

/// A picture, top row first. Call Apply after changing the pixels or the sampling.
class Texture {
public:
    bool Repeat = true;
    bool Smooth = true;
    bool Mipmaps = false;

    /// Starts transparent.
    Texture(int width, int height, TextureFormat format = TextureFormat::Rgba);

    /// A PNG or JPEG file; a YAML file that describes a render texture (`Size: [256, 256]`); or one of the white
    /// shapes made in code, such as "builtin:SoftDot" (see BuiltinTextures.h).
    static std::shared_ptr<Texture> Load(Assets& assets, const std::string& path);
    /// Throws std::invalid_argument if the bytes are not a picture.
    static std::shared_ptr<Texture> Decode(std::span<const uint8_t> file);
    /// Throws std::runtime_error if the file cannot be written.
    void SavePng(const std::filesystem::path& file) const;
    /// The bytes of a PNG file of the picture; the same pixels always give the same bytes.
    std::string EncodePng() const;

    int Width() const { return width; }
    int Height() const { return height; }
    TextureFormat Format() const { return format; }
    /// Drops the picture.
    void Resize(int newWidth, int newHeight);

    std::span<uint8_t> Pixels() { return pixels; }
    std::span<const uint8_t> Pixels() const { return pixels; }
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);

    void Apply() { ++revision; }
    uint32_t Revision() const { return revision; }

private:
    size_t BytesPerPixel() const;
    size_t OffsetOf(int x, int y) const;

    int width = 0;
    int height = 0;
    TextureFormat format;
    std::vector<uint8_t> pixels;
    uint32_t revision = 0;
};

}  // namespace engine
