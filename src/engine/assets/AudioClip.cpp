#include "engine/assets/AudioClip.h"

#include <bit>

#include "engine/assets/Assets.h"

namespace engine {
namespace {

constexpr uint32_t kWholeNumbers = 1;
constexpr uint32_t kFloats = 3;
constexpr uint32_t kExtensible = 0xfffe;
constexpr uint32_t kHighestRate = 384'000;
constexpr size_t kFileHeaderSize = 12;
constexpr size_t kChunkHeaderSize = 8;
constexpr size_t kFormatSize = 16;

uint32_t LittleEndian(std::string_view bytes) {
    uint32_t value = 0;
    for (size_t i = 0; i < bytes.size(); ++i) value |= uint32_t{static_cast<uint8_t>(bytes[i])} << (8 * i);
    return value;
}

void Append(std::string& bytes, size_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i));
}

std::string_view Chunk(std::string_view file, std::string_view id, const std::string& path) {
    for (size_t at = kFileHeaderSize; at + kChunkHeaderSize <= file.size();) {
        const size_t size = LittleEndian(file.substr(at + 4, 4));
        if (size > file.size() - at - kChunkHeaderSize) throw ContentError(path, "is cut short");
        if (file.substr(at, 4) == id) return file.substr(at + kChunkHeaderSize, size);
        at += kChunkHeaderSize + size + size % 2;
    }
    throw ContentError(path, fmt::format("has no '{}' chunk", id));
}

int16_t Decode(std::string_view sample, uint32_t encoding) {
    if (encoding == kFloats) {
        const auto value = std::bit_cast<float>(LittleEndian(sample));
        return static_cast<int16_t>(std::isnan(value) ? 0 : Clamp(value, -1, 1) * INT16_MAX);
    }
    if (sample.size() == 1) return static_cast<int16_t>((static_cast<int>(LittleEndian(sample)) - 128) * 256);
    return static_cast<int16_t>(LittleEndian(sample.substr(sample.size() - 2)));
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(Assets& assets, const std::string& path) {
    return std::make_shared<AudioClip>(FromWav(assets.Bytes(path), path));
}

AudioClip AudioClip::FromWav(std::string_view bytes, const std::string& path) {
    if (bytes.size() < kFileHeaderSize || !bytes.starts_with("RIFF") || bytes.substr(8, 4) != "WAVE") {
        throw ContentError(path, "is not a WAV file");
    }
    const std::string_view format = Chunk(bytes, "fmt ", path);
    if (format.size() < kFormatSize) throw ContentError(path, "is cut short");
    uint32_t encoding = LittleEndian(format.substr(0, 2));
    if (encoding == kExtensible && format.size() >= 26) encoding = LittleEndian(format.substr(24, 2));
    const uint32_t channels = LittleEndian(format.substr(2, 2));
    const uint32_t rate = LittleEndian(format.substr(4, 4));
    const size_t width = LittleEndian(format.substr(14, 2)) / 8;

    const bool known = (encoding == kWholeNumbers && width >= 1 && width <= 4) || (encoding == kFloats && width == 4);
    if (!known || channels < 1 || channels > 2 || rate == 0 || rate > kHighestRate) {
        throw ContentError(path, "must be uncompressed, and mono or stereo");
    }
    const std::string_view data = Chunk(bytes, "data", path);
    AudioClip clip{std::filesystem::path(path).stem().string(), static_cast<int>(rate), static_cast<int>(channels)};
    clip.Samples.resize(data.size() / width / channels * channels);
    if (clip.Samples.empty()) throw ContentError(path, "holds no sound");
    for (size_t i = 0; i < clip.Samples.size(); ++i) clip.Samples[i] = Decode(data.substr(i * width, width), encoding);
    return clip;
}

std::string AudioClip::ToWav() const {
    constexpr size_t kWidth = sizeof(int16_t);
    const size_t dataSize = Samples.size() * kWidth;
    std::string bytes = "RIFF";
    Append(bytes, 4 + 2 * kChunkHeaderSize + kFormatSize + dataSize, 4);
    bytes += "WAVEfmt ";
    Append(bytes, kFormatSize, 4);
    Append(bytes, kWholeNumbers, 2);
    Append(bytes, Channels, 2);
    Append(bytes, SampleRate, 4);
    Append(bytes, kWidth * Channels * SampleRate, 4);
    Append(bytes, kWidth * Channels, 2);
    Append(bytes, kWidth * 8, 2);
    bytes += "data";
    Append(bytes, dataSize, 4);
    for (const int16_t sample : Samples) Append(bytes, static_cast<uint16_t>(sample), kWidth);
    return bytes;
}

}  // namespace engine
