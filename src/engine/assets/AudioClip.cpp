/*
 * Reads WAV files into 16-bit samples and writes them back. Parsing checks the header once and
 * yields a layout, which both ways of playing share: short sounds are decoded whole, long ones
 * keep an open file and decode just the frames asked for. Both decode through the same routine, so
 * a sound gives the same samples either way.
 */
#include "engine/assets/AudioClip.h"

#include <bit>
#include <fstream>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr uint32_t kWholeNumbers = 1;
constexpr uint32_t kFloats = 3;
constexpr uint32_t kExtensible = 0xfffe;
constexpr uint32_t kHighestRate = 384'000;
// "RIFF", a four-byte size and "WAVE"; the chunks follow.
constexpr size_t kFileHeaderSize = 12;
constexpr size_t kChunkHeaderSize = 8;
// The part of the "fmt " chunk that every encoding has, and all that `ToWav` writes.
constexpr size_t kFormatSize = 16;

// Takes at most four bytes, as the result has 32 bits. The bytes 0x34 0x12 give 0x1234.
uint32_t LittleEndian(std::string_view bytes) {
    uint32_t value = 0;
    for (size_t i = 0; i < bytes.size(); ++i) value |= uint32_t{static_cast<uint8_t>(bytes[i])} << (8 * i);
    return value;
}

void Append(std::string& bytes, size_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i));
}

// Walks the chunks from the first on, so they may come in any order and unknown ones are passed
// over. The result is a view into `file` and lives no longer than its bytes.
std::string_view Chunk(std::string_view file, std::string_view id, const std::string& path) {
    for (size_t at = kFileHeaderSize; at + kChunkHeaderSize <= file.size();) {
        const size_t size = LittleEndian(file.substr(at + 4, 4));
        // The loop's condition leaves room for the chunk header, so this subtraction cannot wrap.
        // Checking before the comparison keeps the returned view whole.
        if (size > file.size() - at - kChunkHeaderSize) throw ContentError(path, "is cut short");
        if (file.substr(at, 4) == id) return file.substr(at + kChunkHeaderSize, size);
        // Chunks start at even offsets: one of 5 bytes is followed by a padding byte, so the step
        // is 8 + 5 + 1 = 14.
        at += kChunkHeaderSize + size + size % 2;
    }
    throw ContentError(path, fmt::format("has no '{}' chunk", id));
}

// Brings one sample to 16 bits. A float needs exactly four bytes, which `Parse` ensures.
int16_t Decode(std::string_view sample, uint32_t encoding) {
    if (encoding == kFloats) {
        const auto value = std::bit_cast<float>(LittleEndian(sample));
        // Clamped before scaling, since a float outside the range of int16_t has no defined
        // conversion: 1.5 becomes 32767. NaN would pass through a clamp, so it is caught first.
        return static_cast<int16_t>(std::isnan(value) ? 0 : Clamp(value, -1, 1) * INT16_MAX);
    }
    // One-byte samples are unsigned with their middle at 128: 0 becomes -32768, 128 becomes 0 and
    // 255 becomes 32512.
    if (sample.size() == 1) return static_cast<int16_t>((static_cast<int>(LittleEndian(sample)) - 128) * 256);
    // Wider samples keep their two highest bytes, which come last: the 24-bit bytes 0x56 0x34 0x12
    // give 0x1234.
    return static_cast<int16_t>(LittleEndian(sample.substr(sample.size() - 2)));
}

/// Where a WAV file's samples lie and how they are written.
struct Layout {
    uint32_t Encoding = kWholeNumbers;
    int Channels = 1;
    int Rate = 1;
    size_t Width = 2;  ///< bytes a sample
    size_t DataAt = 0;
    size_t Frames = 0;
};

Layout Parse(std::string_view bytes, const std::string& path) {
    if (bytes.size() < kFileHeaderSize || !bytes.starts_with("RIFF") || bytes.substr(8, 4) != "WAVE") {
        throw ContentError(path, "is not a WAV file");
    }
    const std::string_view format = Chunk(bytes, "fmt ", path);
    if (format.size() < kFormatSize) throw ContentError(path, "is cut short");
    uint32_t encoding = LittleEndian(format.substr(0, 2));
    // The extensible form keeps the real encoding in the first two bytes of its sub-format, at
    // offset 24.
    if (encoding == kExtensible && format.size() >= 26) encoding = LittleEndian(format.substr(24, 2));
    const uint32_t channels = LittleEndian(format.substr(2, 2));
    const uint32_t rate = LittleEndian(format.substr(4, 4));
    const size_t width = LittleEndian(format.substr(14, 2)) / 8;

    const bool known = (encoding == kWholeNumbers && width >= 1 && width <= 4) || (encoding == kFloats && width == 4);
    if (!known || channels < 1 || channels > 2 || rate == 0 || rate > kHighestRate) {
        throw ContentError(path, "must be uncompressed, and mono or stereo");
    }
    const std::string_view data = Chunk(bytes, "data", path);
    // Rounds down to whole frames: 10 bytes of 16-bit stereo are 2 frames, and the last 2 bytes
    // are ignored.
    const size_t frames = data.size() / width / channels;
    if (frames == 0) throw ContentError(path, "holds no sound");
    return {encoding,
            static_cast<int>(channels),
            static_cast<int>(rate),
            width,
            static_cast<size_t>(data.data() - bytes.data()),
            frames};
}

void DecodeInto(std::string_view data, const Layout& layout, std::vector<int16_t>& into) {
    into.resize(data.size() / layout.Width);
    for (size_t i = 0; i < into.size(); ++i)
        into[i] = Decode(data.substr(i * layout.Width, layout.Width), layout.Encoding);
}

}  // namespace

/// The open file of a streamed clip. Only the thread that plays sound reads it.
struct WavStream {
    Layout Format;
    std::string Path;
    std::ifstream File;
    std::string Bytes;  ///< the last read, kept for its memory
};

namespace {

// Trusts `layout` to describe this very file; nothing is parsed again. The samples stay empty, and
// the frame count is stored because it can't be derived from them.
std::shared_ptr<AudioClip> OpenStream(const Layout& layout, const std::filesystem::path& file,
                                      const std::string& path) {
    auto source = std::make_shared<WavStream>();
    source->Format = layout;
    source->Path = file.string();
    source->File.open(file, std::ios::binary);
    if (!source->File) throw ContentError(path, "cannot be opened");
    auto clip = std::make_shared<AudioClip>(
        AudioClip{std::filesystem::path(path).stem().string(), layout.Rate, layout.Channels});
    clip->SourceFrames = layout.Frames;
    clip->Source = std::move(source);
    return clip;
}

}  // namespace

// Copies of a streamed clip share one file, position and buffer, so two threads must not read them
// at once, even though this is const.
void AudioClip::Read(size_t first, size_t count, std::vector<int16_t>& into) const {
    const size_t frames = Frames();
    // `first` is limited before the subtraction, which would wrap otherwise. Of 1000 frames,
    // asking for 200 from 900 gives 100, and asking from 2000 gives none.
    first = std::min(first, frames);
    count = std::min(count, frames - first);
    if (!Source) {
        const auto channels = static_cast<size_t>(std::max(Channels, 1));
        into.assign(Samples.begin() + static_cast<ptrdiff_t>(first * channels),
                    Samples.begin() + static_cast<ptrdiff_t>((first + count) * channels));
        return;
    }
    WavStream& from = *Source;
    const size_t frameBytes = from.Format.Width * static_cast<size_t>(from.Format.Channels);
    from.Bytes.resize(count * frameBytes);
    // The stream stays in its failed state after a bad read, and later seeks would fail too unless
    // it is cleared.
    from.File.clear();
    from.File.seekg(static_cast<std::streamoff>(from.Format.DataAt + first * frameBytes));
    from.File.read(from.Bytes.data(), static_cast<std::streamsize>(from.Bytes.size()));
    if (!from.File) {
        LogError("The sound '{}' could not be read from {}", Name, from.Path);
        from.Bytes.assign(from.Bytes.size(), '\0');
    }
    DecodeInto(from.Bytes, from.Format, into);
}

// At 44100 Hz, more than 882000 frames are streamed. The whole file is read once either way, to
// parse its header.
std::shared_ptr<AudioClip> AudioClip::Load(Assets& assets, const std::string& path) {
    const std::string bytes = assets.Bytes(path);
    const Layout layout = Parse(bytes, path);
    if (static_cast<float>(layout.Frames) > kStreamedSeconds * static_cast<float>(layout.Rate)) {
        return OpenStream(layout, assets.Locate(path), path);
    }
    return std::make_shared<AudioClip>(FromWav(bytes, path));
}

AudioClip AudioClip::FromWav(std::string_view bytes, const std::string& path) {
    const Layout layout = Parse(bytes, path);
    AudioClip clip{std::filesystem::path(path).stem().string(), layout.Rate, layout.Channels};
    // Cuts the data to whole frames, so that the samples divide evenly among the channels.
    const size_t sampleBytes = layout.Frames * static_cast<size_t>(layout.Channels) * layout.Width;
    DecodeInto(bytes.substr(layout.DataAt, sampleBytes), layout, clip.Samples);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Stream(const std::filesystem::path& file, const std::string& path) {
    return OpenStream(Parse(ReadFile(file, path), path), file, path);
}

std::string AudioClip::ToWav() const {
    constexpr size_t kWidth = sizeof(int16_t);
    const size_t dataSize = Samples.size() * kWidth;
    std::string bytes = "RIFF";
    // Counts everything after this field: "WAVE", two chunk headers, the format and the samples.
    // 100 samples take 200 bytes, which makes 236 here and a file of 244.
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
