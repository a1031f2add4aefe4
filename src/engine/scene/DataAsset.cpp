/*
 * Turns a content file into a live data asset and tells it when the application ends. The file
 * picks the class, the class makes the instance, the reader fills its fields, and a weak list kept
 * in the application's state remembers it for the closing call.
 */
#include "engine/scene/DataAsset.h"

#include <vector>

#include <fmt/format.h>

#include "engine/assets/Assets.h"
#include "engine/assets/Reader.h"
#include "engine/core/Log.h"
#include "engine/scene/Application.h"

namespace engine {

/// The data assets of an application, told when it ends.
class LoadedData {
public:
    ~LoadedData() {
        for (const auto& held : loaded) {
            // An asset that nobody holds any more fails to lock and is passed over.
            if (const auto asset = held.lock()) Contain([&] { asset->OnDisable(); });
        }
    }
    void Add(const std::shared_ptr<DataAsset>& asset) { loaded.push_back(asset); }

private:
    std::vector<std::weak_ptr<DataAsset>> loaded;
};

std::shared_ptr<DataAsset> DataAsset::Read(Assets& assets, const std::string& path, const Type& base) {
    const Node& file = assets.Yaml(path);
    if (!file.IsMap() && !file.IsNull()) file.Fail("a data asset is a map of its fields");
    const Type* type = &base;
    if (const Node* named = file.Find("type")) type = &Reader::ClassNamed(named->Text(), *named, base);
    if (!type->MakeTracked) file.Fail(fmt::format("a {} cannot be made", type->Name));

    std::unique_ptr<Tracked> made(type->MakeTracked());
    // Checked while `made` still owns the instance, so a failure frees it.
    if (!dynamic_cast<DataAsset*>(made.get())) file.Fail(fmt::format("'{}' is not a data asset", type->Name));
    std::shared_ptr<DataAsset> asset(dynamic_cast<DataAsset*>(made.release()));
    asset->path = path;
    Reader reader(&assets);
    // `type` chose the class and is no field, so the reader is told of it separately.
    reader.ReadFields(file, {type, dynamic_cast<void*>(asset.get())}, {"type"});
    App().State<LoadedData>().Add(asset);
    Contain([&] { asset->OnEnable(); });
    return asset;
}

}  // namespace engine
