#pragma once

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/scene/DataAsset.h"

namespace game {

/// A designer's list, kept in a data asset of its own and shared by all that name it. A list names its element and
/// itself:
///     class MissionList : public BaseListScriptable<MissionConfigBase, MissionList> {};
///     REGISTER_TYPE(MissionList);
/// and its file holds the elements: `m_Details: [...]`. A file without them leaves the asset with no list at all.
/// Elements compare with ==: records field by field, references by identity.
template <class T, class Self>
class BaseListScriptable : public engine::Data<Self> {
public:
    static void Describe(engine::Fields<BaseListScriptable>& fields) {
        fields.Add("m_Details", &BaseListScriptable::m_Details);
    }

    /// Throws std::out_of_range outside 0 to Count - 1.
    const T& operator[](size_t index) const { return Details().at(index); }
    T& operator[](size_t index) { return const_cast<std::vector<T>&>(Details()).at(index); }
    int Count() const { return m_Details ? static_cast<int>(m_Details->size()) : 0; }
    void Clear() {
        if (m_Details) m_Details->clear();
    }
    /// Does nothing when the asset has no list.
    void Add(T item) {
        if (m_Details) m_Details->push_back(std::move(item));
    }
    bool Contains(const T& item) const {
        return m_Details && std::find(m_Details->begin(), m_Details->end(), item) != m_Details->end();
    }

protected:
    std::optional<std::vector<T>> m_Details;

private:
    const std::vector<T>& Details() const {
        if (!m_Details) throw std::out_of_range("the list was never made");
        return *m_Details;
    }
};

}  // namespace game
