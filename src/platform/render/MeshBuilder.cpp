/*
 * Turns simple shapes into one growing set of vertex, normal, colour, uv and index arrays, then
 * copies them into a Mesh. Box, Wedge, Cylinder, Cone and Icosphere work out corners in unposed
 * space, order them with Facing, and pass them to Quad or Triangle, which apply the current pose
 * and give the face its own vertices. Plane and Append write to the arrays directly, because their
 * vertices are shared between triangles. Everything that appends keeps the four vertex arrays
 * equally long and offsets its indices by the vertex count it found on entry.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/GameObject.h"
#include "platform/render/Rendering.h"

namespace engine {

namespace {
constexpr float kTau = 6.28318530718f;
}  // namespace

// Scale acts first, then rotation, then translation: with scale 2 and position (5, 0, 0), the
// point (1, 0, 0) lands on (7, 0, 0). The new pose replaces the old one instead of stacking on it,
// and leaves vertices already added where they are.
MeshBuilder& MeshBuilder::Pose(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    _pose = glm::translate(Matrix4x4(1), position) * glm::mat4_cast(rotation) * glm::scale(Matrix4x4(1), scale);
    return *this;
}

// The normal is taken from the corners after posing, so uneven scaling needs no separate
// correction. Swapping two corners flips both the normal and the visible side.
MeshBuilder& MeshBuilder::Triangle(const Vector3& a0, const Vector3& b0, const Vector3& c0, const Color& color) {
    const Vector3 a = P(a0), b = P(b0), c = P(c0);
    Vector3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // Corners on one line or in one spot give a cross product of no length; dividing by it would
    // put NaN in the normals, so such a face gets an up normal.
    n = len > 1e-12f ? n / len : Vector3(0, 1, 0);
    const auto base = static_cast<std::uint32_t>(_v.size());
    _v.insert(_v.end(), {a, b, c});
    _n.insert(_n.end(), {n, n, n});
    _c.insert(_c.end(), {color, color, color});
    _uv.insert(_uv.end(), {{0, 0}, {0, 1}, {1, 1}});
    _t.insert(_t.end(), {base, base + 1, base + 2});
    return *this;
}

// The normal comes from a, b and c alone, so d should lie in their plane. Corners must run around
// the edge, since the face is cut along the a–c diagonal.
MeshBuilder& MeshBuilder::Quad(const Vector3& a0, const Vector3& b0, const Vector3& c0, const Vector3& d0, const Color& color) {
    const Vector3 a = P(a0), b = P(b0), c = P(c0), d = P(d0);
    Vector3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    n = len > 1e-12f ? n / len : Vector3(0, 1, 0);
    const auto base = static_cast<std::uint32_t>(_v.size());
    _v.insert(_v.end(), {a, b, c, d});
    _n.insert(_n.end(), {n, n, n, n});
    _c.insert(_c.end(), {color, color, color, color});
    _uv.insert(_uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    _t.insert(_t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    return *this;
}

namespace {
// Orders a face's corners so it is clockwise seen from `outward` (our front-face rule).
template <std::size_t N>
std::array<Vector3, N> Facing(std::array<Vector3, N> p, const Vector3& outward) {
    // Reversing the whole list keeps the corners in order around the edge, so a quad doesn't
    // become a bow tie. A dot product of exactly zero leaves the order alone.
    if (glm::dot(glm::cross(p[1] - p[0], p[2] - p[0]), outward) < 0) std::reverse(p.begin(), p.end());
    return p;
}
}  // namespace

MeshBuilder& MeshBuilder::Box(const Vector3& c, const Vector3& size, const Color& color) {
    const Vector3 h = size * 0.5f;
    const std::array<Vector3, 6> normals = {Vector3(1, 0, 0), Vector3(-1, 0, 0), Vector3(0, 1, 0),
                                            Vector3(0, -1, 0), Vector3(0, 0, 1), Vector3(0, 0, -1)};
    for (const Vector3& n : normals) {
        // The up axis must not be parallel to the normal or the cross product below would be zero,
        // so the top and bottom faces use z instead of y.
        const Vector3 up = std::abs(n.y) > 0.5f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
        const Vector3 right = glm::cross(n, up);
        // The dot product with the absolute axis picks out one half size. For size (2, 4, 6) and
        // normal +x, the face centre is 1 along x, and the half edges are 3 along z and 2 along y.
        const Vector3 fc = c + n * glm::dot(glm::abs(n), h);
        const Vector3 r = right * glm::dot(glm::abs(right), h), u = up * glm::dot(glm::abs(up), h);
        auto q = Facing<4>({fc - r - u, fc - r + u, fc + r + u, fc + r - u}, n);
        Quad(q[0], q[1], q[2], q[3], color);
    }
    return *this;
}

// Every cell goes through Quad, so neighbouring cells have separate vertices at the same position.
// Code that moves vertices later must move those together or the surface splits open.
MeshBuilder& MeshBuilder::Box(const Vector3& c, const Vector3& size, const Color& color, float cellSize) {
    if (cellSize <= 0) return Box(c, size, color);
    const Vector3 h = size * 0.5f;
    const std::array<Vector3, 6> normals = {Vector3(1, 0, 0), Vector3(-1, 0, 0), Vector3(0, 1, 0),
                                            Vector3(0, -1, 0), Vector3(0, 0, 1), Vector3(0, 0, -1)};
    for (const Vector3& n : normals) {
        const Vector3 up = std::abs(n.y) > 0.5f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
        const Vector3 right = glm::cross(n, up);
        const Vector3 fc = c + n * glm::dot(glm::abs(n), h);
        const float rw = glm::dot(glm::abs(right), h), uh = glm::dot(glm::abs(up), h);
        // Rounding up keeps cells within the limit: a 1 m edge with 0.4 m cells gives ceil(2.5) =
        // 3 columns of about 0.33 m. Two faces that meet at an edge divide it equally, so their
        // corners line up.
        const int cols = std::max(1, static_cast<int>(std::ceil(2 * rw / cellSize)));
        const int rows = std::max(1, static_cast<int>(std::ceil(2 * uh / cellSize)));
        // Maps grid steps to -1..1 across the face: i = 0 is one edge and i = cols the opposite
        // one.
        auto at = [&](int i, int j) {
            return fc + right * (rw * (2.0f * static_cast<float>(i) / static_cast<float>(cols) - 1)) +
                   up * (uh * (2.0f * static_cast<float>(j) / static_cast<float>(rows) - 1));
        };
        for (int i = 0; i < cols; ++i)
            for (int j = 0; j < rows; ++j) {
                auto q = Facing<4>({at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)}, n);
                Quad(q[0], q[1], q[2], q[3], color);
            }
    }
    return *this;
}

MeshBuilder& MeshBuilder::Wedge(const Vector3& c, const Vector3& size, const Color& color) {
    const Vector3 h = size * 0.5f;
    const Vector3 bl(c.x - h.x, c.y - h.y, c.z - h.z), br(c.x + h.x, c.y - h.y, c.z - h.z);
    const Vector3 fl(c.x - h.x, c.y - h.y, c.z + h.z), fr(c.x + h.x, c.y - h.y, c.z + h.z);
    const Vector3 tl(c.x - h.x, c.y + h.y, c.z + h.z), tr(c.x + h.x, c.y + h.y, c.z + h.z);
    auto bottom = Facing<4>({bl, fl, fr, br}, {0, -1, 0});
    Quad(bottom[0], bottom[1], bottom[2], bottom[3], color);
    auto front = Facing<4>({fl, tl, tr, fr}, {0, 0, 1});
    Quad(front[0], front[1], front[2], front[3], color);
    // The slope climbs along (0, size.y, size.z), and (0, size.z, -size.y) is at right angles to
    // it, pointing up and back. For size (1, 1, 2) that is (0, 2, -1) before normalising.
    auto slope = Facing<4>({bl, tl, tr, br}, glm::normalize(Vector3(0, size.z, -size.y)));
    Quad(slope[0], slope[1], slope[2], slope[3], color);
    auto left = Facing<3>({bl, fl, tl}, {-1, 0, 0});
    Triangle(left[0], left[1], left[2], color);
    auto right = Facing<3>({br, fr, tr}, {1, 0, 0});
    Triangle(right[0], right[1], right[2], color);
    return *this;
}

// Each segment adds one side quad and two cap triangles, 10 vertices in all, so 12 segments make
// 120.
MeshBuilder& MeshBuilder::Cylinder(const Vector3& c, float radius, float height, int segments, const Color& color) {
    // Fewer than three sides enclose no volume, and with two the directions d0 and d1 would cancel
    // out, leaving no outward direction for the side.
    segments = std::max(3, segments);
    const float y0 = c.y - height * 0.5f, y1 = c.y + height * 0.5f;
    for (int i = 0; i < segments; ++i) {
        const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vector3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        const Vector3 p0 = c + d0 * radius, p1 = c + d1 * radius;
        auto side = Facing<4>({Vector3(p0.x, y0, p0.z), Vector3(p0.x, y1, p0.z), Vector3(p1.x, y1, p1.z), Vector3(p1.x, y0, p1.z)}, d0 + d1);
        Quad(side[0], side[1], side[2], side[3], color);
        auto top = Facing<3>({Vector3(c.x, y1, c.z), Vector3(p0.x, y1, p0.z), Vector3(p1.x, y1, p1.z)}, {0, 1, 0});
        Triangle(top[0], top[1], top[2], color);
        auto bottom = Facing<3>({Vector3(c.x, y0, c.z), Vector3(p0.x, y0, p0.z), Vector3(p1.x, y0, p1.z)}, {0, -1, 0});
        Triangle(bottom[0], bottom[1], bottom[2], color);
    }
    return *this;
}

MeshBuilder& MeshBuilder::Cone(const Vector3& b, float radius, float height, int segments, const Color& color) {
    segments = std::max(3, segments);
    const Vector3 tip = b + Vector3(0, height, 0);
    for (int i = 0; i < segments; ++i) {
        const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vector3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
        // The outward hint is horizontal although the side leans; only the sign of the dot product
        // matters, and the lean doesn't change it.
        auto side = Facing<3>({b + d0 * radius, tip, b + d1 * radius}, d0 + d1);
        Triangle(side[0], side[1], side[2], color);
        auto base = Facing<3>({b, b + d0 * radius, b + d1 * radius}, {0, -1, 0});
        Triangle(base[0], base[1], base[2], color);
    }
    return *this;
}

// Starts from the 12 corners of an icosahedron on the unit sphere and splits each face into four
// per pass, so the face count is 20, 80, 320 or 1280. Radius and centre are applied only at the
// end.
MeshBuilder& MeshBuilder::Icosphere(const Vector3& c, float radius, int subdivisions, const Color& color) {
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<Vector3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                              {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (auto& p : v) p = glm::normalize(p);
    std::vector<std::array<int, 3>> f = {{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11},
                                         {1, 5, 9}, {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                         {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8}, {3, 8, 9},
                                         {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
    for (int s = 0; s < std::clamp(subdivisions, 0, 3); ++s) {
        std::vector<std::array<int, 3>> next;
        // Remembers the vertex made for each edge in this pass. The two faces beside an edge may
        // name its ends in opposite order, so the key is sorted and both get the same midpoint.
        std::map<std::pair<int, int>, int> mid;
        auto midpoint = [&](int a, int b) {
            const auto key = std::minmax(a, b);
            if (auto it = mid.find(key); it != mid.end()) return it->second;
            // Normalising pushes the midpoint out from the flat edge onto the sphere; without it,
            // subdividing would add faces but no roundness.
            v.push_back(glm::normalize((v[static_cast<std::size_t>(a)] + v[static_cast<std::size_t>(b)]) * 0.5f));
            return mid[key] = static_cast<int>(v.size()) - 1;
        };
        for (auto& tri : f) {
            const int a = midpoint(tri[0], tri[1]), b = midpoint(tri[1], tri[2]), cc = midpoint(tri[2], tri[0]);
            // Three corner triangles and the middle one, all wound the same way as the parent.
            next.push_back({tri[0], a, cc});
            next.push_back({tri[1], b, a});
            next.push_back({tri[2], cc, b});
            next.push_back({a, b, cc});
        }
        f = std::move(next);
    }
    for (auto& tri : f) {
        const Vector3 a = c + v[static_cast<std::size_t>(tri[0])] * radius;
        const Vector3 b = c + v[static_cast<std::size_t>(tri[1])] * radius;
        const Vector3 d = c + v[static_cast<std::size_t>(tri[2])] * radius;
        // The direction from the centre to the middle of the face serves as outward.
        auto face = Facing<3>({a, b, d}, (a + b + d) / 3.0f - c);
        Triangle(face[0], face[1], face[2], color);
    }
    return *this;
}

// Neighbouring cells share vertices, so moving one vertex bends the surface without gaps. A 2 × 1
// plane has 3 × 2 = 6 vertices and 12 indices.
MeshBuilder& MeshBuilder::Plane(const Vector3& c, float width, float depth, int xs, int zs, const Color& color) {
    xs = std::max(1, xs);
    zs = std::max(1, zs);
    const auto base = static_cast<std::uint32_t>(_v.size());
    const Vector3 n = glm::normalize(glm::mat3(_pose) * Vector3(0, 1, 0));
    for (int z = 0; z <= zs; ++z)
        for (int x = 0; x <= xs; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(xs), w = static_cast<float>(z) / static_cast<float>(zs);
            _v.push_back(P(c + Vector3((u - 0.5f) * width, 0, (w - 0.5f) * depth)));
            _n.push_back(n);
            _c.push_back(color);
            _uv.push_back({u, w});
        }
    const auto row = static_cast<std::uint32_t>(xs + 1);
    for (int z = 0; z < zs; ++z)
        for (int x = 0; x < xs; ++x) {
            // With xs = 2 a row holds 3 vertices, so cell x = 1, z = 0 starts at 1 and yields
            // triangles 1, 4, 5 and 1, 5, 2, each offset by base.
            const std::uint32_t i = base + static_cast<std::uint32_t>(z) * row + static_cast<std::uint32_t>(x);
            // Seen from above (+y), with +x right and +z up the screen: i, i+row, i+row+1 runs clockwise.
            _t.insert(_t.end(), {i, i + row, i + row + 1, i, i + row + 1, i + 1});
        }
    return *this;
}

MeshBuilder& MeshBuilder::Append(const Mesh& mesh, const Matrix4x4& transform) {
    const Matrix4x4 m = _pose * transform;
    // The inverse transpose keeps normals at right angles to the surface when the scale is uneven;
    // the plain matrix would tilt them.
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    const auto base = static_cast<std::uint32_t>(_v.size());
    for (std::size_t i = 0; i < mesh.vertices().size(); ++i) {
        _v.push_back(Vector3(m * Vector4(mesh.vertices()[i], 1)));
        // Attributes the source mesh lacks are filled in with up, white and zero, so the arrays
        // stay in step with the positions.
        _n.push_back(i < mesh.normals().size() ? glm::normalize(nm * mesh.normals()[i]) : Vector3(0, 1, 0));
        _c.push_back(i < mesh.colors().size() ? mesh.colors()[i] : Color::White());
        _uv.push_back(i < mesh.uv().size() ? mesh.uv()[i] : Vector2(0));
    }
    // A negative determinant means the transform mirrors the mesh, which reverses its winding.
    // Swapping the last two indices of each triangle turns the front faces outward again.
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
    const auto& t = mesh.triangles();
    for (std::size_t i = 0; i + 2 < t.size(); i += 3)
        _t.insert(_t.end(), {base + t[i], base + t[i + (mirrored ? 2 : 1)], base + t[i + (mirrored ? 1 : 2)]});
    return *this;
}

// The arrays are copied, so the builder can go on adding and build again. Vertices must be set
// before triangles, because SetTriangles refuses indices past the vertex count.
std::shared_ptr<Mesh> MeshBuilder::Build(std::string name) const {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    mesh->SetVertices(_v);
    mesh->SetNormals(_n);
    mesh->SetColors(_c);
    mesh->SetUV(_uv);
    mesh->SetTriangles(_t);
    return mesh;
}

// No fallback is chosen here: a null material goes to the MeshRenderer as it is.
GameObject* SpawnMesh(const std::shared_ptr<Mesh>& mesh, std::string name, Transform* parent,
                      std::shared_ptr<Material> material) {
    GameObject* obj = GameObject::Create(std::move(name), parent);
    obj->AddComponent<MeshRenderer>(mesh, std::move(material));
    return obj;
}

}  // namespace engine
