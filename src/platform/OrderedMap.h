#pragma once
// A map that keeps insertion order, as the game's records need: saved files list entries in the
// order they were added, and "the map's order" is what players' data and tests see.
// Lookups are linear; the maps in records hold a handful of entries.

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {

template <class K, class V>
class OrderedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> init) {
        for (auto& e : init) (*this)[e.first] = e.second;
    }

    [[nodiscard]] iterator find(const K& key) {
        return std::find_if(_entries.begin(), _entries.end(), [&](const value_type& e) { return e.first == key; });
    }
    [[nodiscard]] const_iterator find(const K& key) const {
        return std::find_if(_entries.begin(), _entries.end(), [&](const value_type& e) { return e.first == key; });
    }
    [[nodiscard]] bool contains(const K& key) const { return find(key) != end(); }
    /// The value under key, added with a default value (at the end) when missing.
    V& operator[](const K& key) {
        auto it = find(key);
        if (it != end()) return it->second;
        _entries.emplace_back(key, V{});
        return _entries.back().second;
    }
    /// Adds, or replaces the value in place (keeping the entry's position).
    void insert_or_assign(const K& key, V value) { (*this)[key] = std::move(value); }
    /// Adds only when missing; returns whether it added.
    bool try_emplace(const K& key, V value) {
        if (contains(key)) return false;
        _entries.emplace_back(key, std::move(value));
        return true;
    }
    bool erase(const K& key) {
        auto it = find(key);
        if (it == end()) return false;
        _entries.erase(it);
        return true;
    }
    [[nodiscard]] const V* get(const K& key) const {
        auto it = find(key);
        return it == end() ? nullptr : &it->second;
    }

    [[nodiscard]] std::size_t size() const { return _entries.size(); }
    [[nodiscard]] bool empty() const { return _entries.empty(); }
    void clear() { _entries.clear(); }
    iterator begin() { return _entries.begin(); }
    iterator end() { return _entries.end(); }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }

    friend bool operator==(const OrderedMap&, const OrderedMap&) = default;

private:
    std::vector<value_type> _entries;
};

}  // namespace engine
