#pragma once
// A fingerprint of the world's state for determinism checks: the same seed and inputs must give
// the same hash after N steps, on every run. Hashes every live object's name, active flag and
// exact transform bits (no tolerance: a replay either matches or it does not).

#include <cstdint>
#include <string_view>

#include "platform/math/Types.h"

namespace engine {

class World;

class StateHasher {
public:
    void Add(std::uint64_t v);
    void Add(float v);
    void Add(std::string_view s);
    void Add(const Vector3& v);
    void Add(const Quaternion& q);
    [[nodiscard]] std::uint64_t value() const { return _h; }

private:
    std::uint64_t _h = 1469598103934665603ULL;  // FNV-1a offset basis
};

/// Hash of every object in the loaded scenes and the persistent scene, in scene and creation order.
std::uint64_t HashWorldState(const World& world);

}  // namespace engine
