/*
 * Turns a navigation mesh into one string of bytes and back. After the signature come settings and
 * origin, then the areas and the tiles, each list led by its count and each text by its length.
 * Nothing in the bytes names a field, so `Write` and `Read` must go through the same ones in the
 * same order.
 */
#include "engine/navigation/detail/NavMeshFile.h"

#include <cstring>

#include "engine/core/Log.h"

namespace engine {
namespace {

// The one mark of the layout: a change to the stored types or their order needs a new signature,
// or older files would be misread.
constexpr std::string_view kSignature = "navmesh 1\n";

// Copies the value's memory as it is, so it suits just types that hold no pointers.
template <class T>
void Put(std::string& bytes, const T& value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutText(std::string& bytes, std::string_view text) {
    Put(bytes, static_cast<uint32_t>(text.size()));
    bytes += text;
}

class Cursor {
public:
    // Keeps views, not copies: both texts must outlive the cursor.
    Cursor(std::string_view bytes, std::string_view name) : rest(bytes), name(name) {}

    std::string_view Take(size_t size) {
        if (size > rest.size()) throw FatalError(fmt::format("{}: the navigation mesh is cut short", name));
        const std::string_view taken = rest.substr(0, size);
        rest.remove_prefix(size);
        return taken;
    }
    template <class T>
    T Get() {
        T value;
        // Copied rather than cast, since texts of any length come before and the value may be
        // unaligned.
        std::memcpy(static_cast<void*>(&value), Take(sizeof value).data(), sizeof value);
        return value;
    }
    std::string Text() { return std::string(Take(Get<uint32_t>())); }

private:
    std::string_view rest;
    std::string_view name;
};

}  // namespace

std::string NavMeshFile::Write() const {
    std::string bytes(kSignature);
    Put(bytes, Settings);
    Put(bytes, Origin);
    Put(bytes, static_cast<uint32_t>(Areas.size()));
    for (const std::string& area : Areas) PutText(bytes, area);
    Put(bytes, static_cast<uint32_t>(Tiles.size()));
    for (const Tile& tile : Tiles) {
        PutText(bytes, tile.Cells);
        PutText(bytes, tile.Polygons);
    }
    return bytes;
}

NavMeshFile NavMeshFile::Read(std::string_view bytes, std::string_view name) {
    if (!bytes.starts_with(kSignature)) throw FatalError(fmt::format("{}: not a navigation mesh", name));
    Cursor cursor(bytes.substr(kSignature.size()), name);
    NavMeshFile file;
    file.Settings = cursor.Get<NavMeshSettings>();
    file.Origin = cursor.Get<Vec3>();
    for (auto left = cursor.Get<uint32_t>(); left > 0; --left) file.Areas.push_back(cursor.Text());
    // Braces evaluate from left to right, so the cells are read before the polygons, as they were
    // written.
    for (auto left = cursor.Get<uint32_t>(); left > 0; --left) file.Tiles.push_back({cursor.Text(), cursor.Text()});
    return file;
}

}  // namespace engine
