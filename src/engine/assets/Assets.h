#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/assets/Node.h"

namespace engine {

/// Finds content files and keeps what has been loaded from them. Paths are relative to the content roots, and the
/// first root that has a file wins. "file#name" addresses a piece of a file; "builtin:name" needs no file.
///
/// An asset is any class with
///     static std::shared_ptr<T> Load(Assets&, const std::string& path);
class Assets {
public:
    using Loader = std::shared_ptr<void> (*)(Assets&, const std::string& path);

    explicit Assets(std::vector<std::filesystem::path> roots) : roots(std::move(roots)) {}

    bool Exists(std::string_view path) const { return Search(path).has_value(); }
    /// Where the file is; a `ContentError` when it is nowhere.
    std::filesystem::path Locate(std::string_view path) const;
    /// The path that `mention` holds, checked to exist; the error names where it was written.
    const std::string& Require(const Node& mention) const;
    /// The files in and below a folder whose names end in `suffix`, sorted.
    std::vector<std::string> List(std::string_view folder, std::string_view suffix = {}) const;

    std::string Bytes(std::string_view path) const { return ReadFile(Locate(path), path); }
    const Node& Yaml(const std::string& path);

    /// The one shared copy of an asset.
    template <class T>
    std::shared_ptr<T> Get(const std::string& path) {
        const Loader load = [](Assets& self, const std::string& at) -> std::shared_ptr<void> {
            return T::Load(self, at);
        };
        return std::static_pointer_cast<T>(Get(typeid(T), path, load));
    }
    std::shared_ptr<void> Get(const std::type_info& type, const std::string& path, Loader load);

private:
    std::optional<std::filesystem::path> Search(std::string_view path) const;
    std::string Missing(std::string_view path) const;

    std::vector<std::filesystem::path> roots;
    std::map<std::string, Node> documents;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> loaded;
};

/// The contents of a file, as an asset.
struct TextAsset {
    std::string Path;
    std::string Text;

    static std::shared_ptr<TextAsset> Load(Assets& assets, const std::string& path);
};

}  // namespace engine
