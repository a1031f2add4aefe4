/*
 * Turns content paths into files by trying the roots in order, and caches what is read from them.
 * Parsed YAML and loaded assets sit in separate maps, the assets keyed by type and path together,
 * so one path may serve several types. Loaders get this object back and may ask it for further
 * assets while they run.
 */
#include "engine/assets/Assets.h"

#include <set>

#include "engine/core/Names.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

std::string_view FileOf(std::string_view path) {
    return path.substr(0, path.find('#'));
}

}  // namespace

std::optional<fs::path> Assets::Search(std::string_view path) const {
    std::error_code ignored;
    for (const fs::path& root : roots) {
        fs::path file = root / FileOf(path);
        if (fs::is_regular_file(file, ignored)) return file;
    }
    return std::nullopt;
}

std::string Assets::Missing(std::string_view path) const {
    return UnknownName("file", FileOf(path), List("", fs::path(FileOf(path)).extension().string()));
}

fs::path Assets::Locate(std::string_view path) const {
    const auto file = Search(path);
    if (!file) throw ContentError(FileOf(path), Missing(path));
    return *file;
}

const std::string& Assets::Require(const Node& mention) const {
    if (!mention.Text().starts_with("builtin:") && !Exists(mention.Text())) mention.Fail(Missing(mention.Text()));
    return mention.Text();
}

// The set sorts the paths and lists one that exists under several roots once.
std::vector<std::string> Assets::List(std::string_view folder, std::string_view suffix) const {
    std::set<std::string> paths;
    std::error_code ignored;
    for (const fs::path& root : roots) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder, ignored)) {
            std::string path = entry.path().lexically_relative(root).generic_string();
            if (entry.is_regular_file() && path.ends_with(suffix)) paths.insert(std::move(path));
        }
    }
    return {paths.begin(), paths.end()};
}

// Map entries keep their address, so a returned reference stays valid while further documents are
// added.
const Node& Assets::Yaml(const std::string& path) {
    if (!documents.contains(path)) documents.emplace(path, Node::ParseFile(Locate(path), path));
    return documents.at(path);
}

// The entry is added, still null, before the loader runs. Meeting that null again means the asset
// asked for itself, directly or through others: A needs B, B needs A. Without it the recursion
// would not end.
std::shared_ptr<void> Assets::Get(const std::type_info& type, const std::string& path, Loader load) {
    const auto [entry, isNew] = loaded.try_emplace({type, path});
    if (!isNew && !entry->second) throw ContentError(path, "needs itself in order to load");
    if (!isNew) return entry->second;
    try {
        return entry->second = load(*this, path);
    } catch (...) {
        // Takes the null mark away, so that a later request tries again instead of reporting a
        // cycle.
        loaded.erase(entry);
        throw;
    }
}

std::shared_ptr<TextAsset> TextAsset::Load(Assets& assets, const std::string& path) {
    return std::make_shared<TextAsset>(TextAsset{path, assets.Bytes(path)});
}

}  // namespace engine
