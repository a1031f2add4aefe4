#pragma once

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

namespace engine {

/// A small map that keeps its entries in the order they were added. Lookup is linear, and adding or removing an
/// entry moves the others.
template <class Key, class Value>
class OrderedMap {
public:
    using Entry = std::pair<Key, Value>;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> entries) : entries(entries) {}

    /// The value, or null.
    Value* Find(const auto& key) { return FindIn(entries, key); }
    const Value* Find(const auto& key) const { return FindIn(entries, key); }
    bool Contains(const auto& key) const { return Find(key) != nullptr; }

    /// Throws without such a key.
    Value& At(const auto& key) { return Require(Find(key)); }
    const Value& At(const auto& key) const { return Require(Find(key)); }

    /// Adds an empty value without such a key.
    Value& operator[](const Key& key) {
        Value* found = Find(key);
        return found ? *found : entries.emplace_back(key, Value{}).second;
    }

    bool Remove(const auto& key) {
        const auto entry = std::find_if(begin(), end(), [&](const Entry& e) { return e.first == key; });
        if (entry == end()) return false;
        entries.erase(entry);
        return true;
    }

    void clear() { entries.clear(); }
    size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    auto begin() { return entries.begin(); }
    auto end() { return entries.end(); }
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }
    bool operator==(const OrderedMap&) const = default;

private:
    template <class Entries>
    static auto FindIn(Entries& list, const auto& key) -> decltype(&list.front().second) {
        for (auto& entry : list) {
            if (entry.first == key) return &entry.second;
        }
        return nullptr;
    }

    static auto& Require(auto* value) {
        if (!value) throw std::out_of_range("the map has no such key");
        return *value;
    }

    std::vector<Entry> entries;
};

}  // namespace engine
