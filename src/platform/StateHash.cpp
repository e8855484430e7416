/*
 * Folds object state byte by byte into one running FNV-1a value, so the order of Add calls matters
 * as much as the data. HashWorldState walks the scenes and feeds each object's fields through the
 * Add overloads.
 */
#include "platform/StateHash.h"

#include <cstring>

#include "platform/World.h"

namespace engine {

void StateHasher::Add(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        // Takes the low byte first by shifting, so the result doesn't depend on the machine's byte
        // order.
        _h ^= (v >> (i * 8)) & 0xffu;
        _h *= 1099511628211ULL;
    }
}

void StateHasher::Add(float v) {
    std::uint32_t bits = 0;
    // Hashes the bits, not the value: 0.0f and -0.0f give different results.
    std::memcpy(&bits, &v, sizeof bits);
    Add(static_cast<std::uint64_t>(bits));
}

void StateHasher::Add(std::string_view s) {
    for (unsigned char c : s) {
        _h ^= c;
        _h *= 1099511628211ULL;
    }
    // The length separates neighbours: "ab", "c" and "a", "bc" would otherwise hash alike.
    Add(static_cast<std::uint64_t>(s.size()));
}

void StateHasher::Add(const Vector3& v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
}

void StateHasher::Add(const Quaternion& q) {
    Add(q.w);
    Add(q.x);
    Add(q.y);
    Add(q.z);
}

namespace {
void HashScene(StateHasher& h, const Scene& scene) {
    h.Add(scene.name());
    for (const auto& obj : scene.objects()) {
        if (obj->IsDestroyPending()) continue;
        const Transform& t = obj->transform();
        h.Add(obj->name());
        h.Add(static_cast<std::uint64_t>(obj->activeSelf()));
        h.Add(t.localPosition());
        h.Add(t.localRotation());
        h.Add(t.localScale());
    }
}
}  // namespace

std::uint64_t HashWorldState(const World& world) {
    StateHasher h;
    auto& w = const_cast<World&>(world);  // scenes() is non-const; nothing is changed
    for (const auto& s : w.scenes().loadedScenes()) HashScene(h, *s);
    HashScene(h, SceneManager::PersistentScene());
    return h.value();
}

}  // namespace engine
