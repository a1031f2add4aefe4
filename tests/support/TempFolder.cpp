/*
 * Ties a uniquely named temporary folder on disk to an object's lifetime.
 */
#include "support/TempFolder.h"

#include <cstdlib>
#include <fstream>

namespace support {
namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::string name = fs::temp_directory_path() / "updraft-XXXXXX";
    // mkdtemp replaces the X's in place, so the path is set afterwards.
    if (!mkdtemp(name.data())) throw std::runtime_error("cannot make a temporary folder");
    path = name;
}

TempFolder::~TempFolder() {
    // Taking the error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

fs::path TempFolder::Write(const fs::path& name, std::string_view contents) const {
    fs::path file = path / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << contents;
    return file;
}

}  // namespace support
