#pragma once

#include <filesystem>
#include <string_view>

namespace support {

/// An empty folder that is removed with all in it when this goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    /// Writes a file, making the folders it needs, and returns where it is.
    std::filesystem::path Write(const std::filesystem::path& name, std::string_view contents) const;

private:
    std::filesystem::path path;
};

}  // namespace support
