#pragma once
// Live lists of enabled components of one kind (renderers, cameras, canvases...), kept by the
// components themselves from OnEnable/OnDisable, so a frame never scans the whole scene for them.
// The world's teardown disables everything, which empties the lists.

#include <algorithm>
#include <vector>

namespace engine {

template <class T>
class Registry {
public:
    static void Add(T* item) { Items().push_back(item); }
    static void Remove(T* item) {
        auto& v = Items();
        if (auto it = std::find(v.begin(), v.end(), item); it != v.end()) v.erase(it);
    }
    /// In enabling order (so draw order follows creation order).
    static const std::vector<T*>& All() { return Items(); }

private:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
};

}  // namespace engine
