#pragma once

#include <memory>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace engine {

class Assets;

/// A designer's record kept in a file of its own and shared by all that name it: lists, tables, channels. It may be
/// changed in play, and every holder sees the change. A class derives from `Data<Itself>`:
///     class CarList : public Data<CarList> { ... static void Describe(Fields<CarList>&); };
/// and its file holds its fields, with `type:` naming a derived class where one is wanted.
class DataAsset : public Tracked {
public:
    using FieldsRoot = DataAsset;
    static void Describe(Fields<DataAsset>&) {}

    DataAsset() = default;
    DataAsset(const DataAsset&) = delete;
    DataAsset& operator=(const DataAsset&) = delete;
    ~DataAsset() override = default;

    const std::string& Path() const { return path; }

protected:
    /// Once loaded, and its fields read.
    virtual void OnEnable() {}
    /// The application is ending.
    virtual void OnDisable() {}

    /// Reads a file as `base` or the class that its `type:` names.
    static std::shared_ptr<DataAsset> Read(Assets& assets, const std::string& path, const Type& base);

private:
    friend class LoadedData;
    std::string path;
};

template <class T>
class Data : public DataAsset {
public:
    static std::shared_ptr<T> Load(Assets& assets, const std::string& path) {
        return std::dynamic_pointer_cast<T>(Read(assets, path, TypeOf<T>()));
    }
};

}  // namespace engine
