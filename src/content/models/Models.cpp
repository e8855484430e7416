/*
 * Composes vehicle and prop meshes from simple primitives and assembles the vehicles from them as
 * small object trees. The mesh functions wrap their building code in Cached, so geometry is
 * computed on the first request for a key and later requests get the same pointer. A key has to
 * carry each colour the mesh takes from the look, or two looks would share the wrong one. CarBody
 * also adds dent blend shapes computed from CarDentTargets. The two Spawn functions fetch the
 * meshes, place them under a root and return that root.
 */
#include "content/models/Models.h"

#include <array>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/GameObject.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Rendering.h"

namespace OrvaneRumblow::Content::Models {

using engine::Color;
using engine::GameObject;
using engine::Mesh;
using engine::MeshBuilder;
using engine::MeshRenderer;
using engine::Quaternion;
using engine::SpawnMesh;
using engine::Transform;
using engine::Vector3;

namespace {
Quaternion AxisAngle(float degrees, const Vector3& axis) { return glm::angleAxis(glm::radians(degrees), axis); }

// Rounds to three decimals and drops alpha, so 0.8496 and 0.8504 both give 0.850, and looks that
// differ only that little share a mesh.
std::string C(const Color& x) { return fmt::format("{:.3f},{:.3f},{:.3f}", x.r, x.g, x.b); }
// Keyed by the colours a part uses only, so cars that differ in body colour share wheels and
// turrets (and those draw as one batch).
std::string Key(const char* kind, const VehicleLook& l) {
    return fmt::format("{}|{}|{}|{}|{}", kind, C(l.body), C(l.cabin), C(l.trim), C(l.wheels));
}

// Make is a different lambda type at each call site, so each site gets its own mutex and map.
// Nothing is erased, so a mesh stays alive for the whole run. If make throws or returns null, the
// slot stays empty and the next request tries again.
template <class Make>
std::shared_ptr<Mesh> Cached(const std::string& key, Make make) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<Mesh>> cache;
    // Held while make runs, so two threads asking for the same key cannot both build it; the
    // returned pointer is copied before the lock is released.
    std::lock_guard lock(mutex);
    auto& slot = cache[key];
    if (!slot) slot = make();
    return slot;
}

const Color kDark{0.18f, 0.18f, 0.2f, 1};
const Color kGlass{0.55f, 0.75f, 0.9f, 1};
}  // namespace

// A target's index is also the index of its blend shape, so reordering the list renumbers the
// dents. It runs from front to back: 0 is the nose, 1 and 2 the front corners, 3 to 6 the sides, 7
// and 8 the rear corners, 9 the tail.
const std::vector<DentTarget>& CarDentTargets() {
    // Round the body at bumper height, above where the tyres meet the road: a landing on the
    // wheels dents nothing, a knock on a corner or a door does.
    static const std::vector<DentTarget> targets = [] {
        const float y = 0.72f;
        // This is 1 / sqrt(2), so a corner direction such as (-s, 0, -s) has length 1 and a corner
        // dents as deep as a side.
        const float s = 0.70710678f;
        return std::vector<DentTarget>{
            {{0, y, 1.9f}, {0, 0, -1}},        {{0.8f, y, 1.75f}, {-s, 0, -s}}, {{-0.8f, y, 1.75f}, {s, 0, -s}},
            {{0.9f, y, 0.75f}, {-1, 0, 0}},    {{-0.9f, y, 0.75f}, {1, 0, 0}},  {{0.9f, y, -0.75f}, {-1, 0, 0}},
            {{-0.9f, y, -0.75f}, {1, 0, 0}},   {{0.8f, y, -1.75f}, {-s, 0, s}}, {{-0.8f, y, -1.75f}, {s, 0, s}},
            {{0, y, -1.9f}, {0, 0, 1}}};
    }();
    return targets;
}

std::shared_ptr<Mesh> CarBody(const VehicleLook& l) {
    return Cached(Key("car", l), [&] {
        MeshBuilder b;
        // The body and the cabin in cells, so a dent bends a panel instead of a whole side.
        b.Box({0, 0.55f, 0}, {1.8f, 0.5f, 3.8f}, l.body, c_dentCellSize)
            .Wedge({0, 0.95f, 1.35f}, {1.7f, 0.3f, 0.9f}, l.body)  // sloped bonnet rising to the cabin
            .Box({0, 1.05f, -0.35f}, {1.5f, 0.5f, 1.6f}, l.cabin, c_dentCellSize)
            .Box({0, 1.05f, 0.47f}, {1.4f, 0.4f, 0.05f}, kGlass)
            .Box({0, 0.45f, 1.95f}, {1.9f, 0.25f, 0.15f}, l.trim)
            .Box({0, 0.45f, -1.95f}, {1.9f, 0.25f, 0.15f}, l.trim)
            .Box({0.6f, 0.6f, 1.96f}, {0.3f, 0.12f, 0.05f}, Color(1, 1, 0.8f))
            .Box({-0.6f, 0.6f, 1.96f}, {0.3f, 0.12f, 0.05f}, Color(1, 1, 0.8f));
        std::shared_ptr<Mesh> mesh = b.Build("CarBody");
        // One dent shape per target: at full weight the metal near it is pushed in, most at the
        // target and fading to nothing at c_dentRadius. Moved by position alone, so the corners
        // the faces share move together and the body never opens at its seams.
        for (const DentTarget& t : CarDentTargets()) {
            // One offset per vertex; those outside the radius keep the zero and stay put.
            std::vector<Vector3> deltas(mesh->vertices().size(), Vector3(0));
            for (std::size_t i = 0; i < deltas.size(); ++i) {
                const float d = glm::distance(mesh->vertices()[i], t.at) / c_dentRadius;
                if (d >= 1) continue;
                // d is the distance as a share of the radius. At the target the metal moves the
                // full 0.28 m; at 0.375 m, d is 0.5, fall is 0.75 * 0.75 = 0.5625 and the push
                // 0.1575 m; at 0.75 m it reaches zero without a step.
                const float fall = (1 - d * d) * (1 - d * d);
                deltas[i] = t.inward * (c_dentDepth * fall);
            }
            mesh->AddBlendShape(fmt::format("Dent{}", mesh->blendShapeCount()), std::move(deltas));
        }
        return mesh;
    });
}

std::shared_ptr<Mesh> Wheel(const VehicleLook& l) {
    return Cached(fmt::format("wheel|{}|{}", C(l.wheels), C(l.trim)), [&] {
        MeshBuilder b;
        // The cylinder stands along y; a quarter turn about z lays it along x, the axle. The hub
        // is 0.32 wide against the tyre's 0.3, so it shows 0.01 on either side.
        b.Pose(engine::Vec3::zero, AxisAngle(90, {0, 0, 1}))
            .Cylinder({0, 0, 0}, 0.38f, 0.3f, 10, l.wheels)
            .Cylinder({0, 0, 0}, 0.2f, 0.32f, 6, l.trim);
        return b.Build("Wheel");
    });
}

// Only the trim colour is in the key because the base has a fixed colour. The origin is at the
// foot of the base and the barrel points along +z, so turning the object about y swings the barrel
// round the base.
std::shared_ptr<Mesh> Turret(const VehicleLook& l) {
    return Cached(fmt::format("turret|{}", C(l.trim)), [&] {
        MeshBuilder b;
        b.Cylinder({0, 0.15f, 0}, 0.35f, 0.3f, 8, kDark).Box({0, 0.2f, 0.55f}, {0.12f, 0.12f, 0.9f}, l.trim);
        return b.Build("Turret");
    });
}

std::shared_ptr<Mesh> HelicopterBody(const VehicleLook& l) {
    return Cached(Key("heli", l), [&] {
        MeshBuilder b;
        b.Pose({0, 1.4f, 0.3f}, engine::kIdentityRotation, {1.1f, 1.0f, 1.6f}).Icosphere({0, 0, 0}, 1.0f, 1, l.body);
        // Without the reset, the sphere's offset and stretch would apply to the boxes too.
        b.ResetPose()
            .Box({0, 1.6f, -2.3f}, {0.3f, 0.3f, 3.0f}, l.body)
            .Box({0, 2.1f, -3.7f}, {0.1f, 0.8f, 0.5f}, l.trim)
            .Box({0, 1.5f, 1.35f}, {1.2f, 0.5f, 0.2f}, kGlass)
            .Box({0.7f, 0.2f, 0.3f}, {0.1f, 0.1f, 2.6f}, kDark)
            .Box({-0.7f, 0.2f, 0.3f}, {0.1f, 0.1f, 2.6f}, kDark)
            .Box({0.55f, 0.55f, 0.3f}, {0.08f, 0.6f, 0.08f}, kDark)
            .Box({-0.55f, 0.55f, 0.3f}, {0.08f, 0.6f, 0.08f}, kDark)
            .Cylinder({0, 2.5f, 0.3f}, 0.15f, 0.3f, 6, kDark);
        return b.Build("HelicopterBody");
    });
}

// The look is ignored, so one mesh serves the main and the tail rotor of helicopters in any
// colour.
std::shared_ptr<Mesh> Rotor(const VehicleLook&) {
    return Cached("rotor", [] {
        MeshBuilder b;
        b.Box({0, 0, 0}, {7.0f, 0.05f, 0.3f}, kDark).Box({0, 0, 0}, {0.3f, 0.05f, 7.0f}, kDark);
        return b.Build("Rotor");
    });
}

std::shared_ptr<Mesh> Tree() {
    return Cached("tree", [] {
        MeshBuilder b;
        // A cylinder is placed by its middle and a cone by its base: the trunk spans 0 to 1.5 and
        // the cones start at 1.2 and 2.2, so each part overlaps the next and no gap shows.
        b.Cylinder({0, 0.75f, 0}, 0.2f, 1.5f, 6, Color(0.45f, 0.3f, 0.15f))
            .Cone({0, 1.2f, 0}, 1.2f, 1.8f, 7, Color(0.2f, 0.55f, 0.25f))
            .Cone({0, 2.2f, 0}, 0.85f, 1.5f, 7, Color(0.25f, 0.62f, 0.28f));
        return b.Build("Tree");
    });
}

std::shared_ptr<Mesh> Rock() {
    return Cached("rock", [] {
        MeshBuilder b;
        b.Pose({0, 0.35f, 0}, AxisAngle(20, {0.3f, 1, 0.2f}), {1.2f, 0.7f, 0.9f}).Icosphere({0, 0, 0}, 0.6f, 0, Color(0.5f, 0.5f, 0.52f));
        return b.Build("Rock");
    });
}

std::shared_ptr<Mesh> Barrel() {
    return Cached("barrel", [] {
        MeshBuilder b;
        b.Cylinder({0, 0.5f, 0}, 0.4f, 1.0f, 10, Color(0.8f, 0.15f, 0.1f))
            .Cylinder({0, 0.25f, 0}, 0.42f, 0.08f, 10, kDark)
            .Cylinder({0, 0.75f, 0}, 0.42f, 0.08f, 10, kDark);
        return b.Build("Barrel");
    });
}

std::shared_ptr<Mesh> Crate() {
    return Cached("crate", [] {
        MeshBuilder b;
        const Color wood(0.7f, 0.5f, 0.25f), dark(0.5f, 0.33f, 0.15f);
        // The bands measure 1.02 around a box of 1, so they stand out 0.01 on each face instead of
        // flickering in the same plane.
        b.Box({0, 0.5f, 0}, {1, 1, 1}, wood)
            .Box({0, 0.5f, 0}, {1.02f, 0.15f, 1.02f}, dark)
            .Box({0, 0.5f, 0}, {0.15f, 1.02f, 1.02f}, dark);
        return b.Build("Crate");
    });
}

std::shared_ptr<Mesh> TrafficCone() {
    return Cached("cone", [] {
        MeshBuilder b;
        b.Box({0, 0.03f, 0}, {0.5f, 0.06f, 0.5f}, Color(0.9f, 0.4f, 0.05f))
            .Cone({0, 0.06f, 0}, 0.2f, 0.7f, 8, Color(1.0f, 0.5f, 0.05f))
            .Cylinder({0, 0.35f, 0}, 0.13f, 0.1f, 8, Color::White());
        return b.Build("TrafficCone");
    });
}

std::shared_ptr<Mesh> Coin() {
    return Cached("coin", [] {
        MeshBuilder b;
        b.Pose({0, 0.5f, 0}, AxisAngle(90, {1, 0, 0})).Cylinder({0, 0, 0}, 0.4f, 0.1f, 12, Color(1.0f, 0.82f, 0.1f));
        return b.Build("Coin");
    });
}

std::shared_ptr<Mesh> FuelCan() {
    return Cached("fuel", [] {
        MeshBuilder b;
        b.Box({0, 0.4f, 0}, {0.5f, 0.8f, 0.3f}, Color(0.85f, 0.1f, 0.1f))
            .Cylinder({0.15f, 0.85f, 0}, 0.06f, 0.15f, 6, Color(0.9f, 0.8f, 0.1f))
            .Box({-0.05f, 0.9f, 0}, {0.3f, 0.05f, 0.08f}, kDark);
        return b.Build("FuelCan");
    });
}

GameObject* SpawnCar(const VehicleLook& look, std::string name, Transform* parent) {
    GameObject* root = GameObject::Create(std::move(name), parent);
    GameObject* body = GameObject::Create("Body", &root->transform());
    // Blended into the car's own copy once it is dented; undented cars still draw the shared mesh.
    body->AddComponent<engine::SkinnedMeshRenderer>(CarBody(look));
    (void)body->GetComponent<MeshRenderer>()->material();  // its own instance: hit flashes stay on this car
    GameObject* turret = SpawnMesh(Turret(look), "Turret", &root->transform());
    // The cabin's top is at 1.05 + 0.25 = 1.3, so the turret's foot rests on it, centred on the
    // cabin.
    turret->transform().SetLocalPosition({0, 1.3f, -0.35f});
    // The height 0.38 is the wheel's radius, so the tyres touch y = 0.
    const std::array<std::pair<const char*, Vector3>, 4> wheels = {{{"WheelFL", {0.95f, 0.38f, 1.25f}},
                                                                    {"WheelFR", {-0.95f, 0.38f, 1.25f}},
                                                                    {"WheelRL", {0.95f, 0.38f, -1.25f}},
                                                                    {"WheelRR", {-0.95f, 0.38f, -1.25f}}}};
    for (const auto& [wheelName, pos] : wheels) SpawnMesh(Wheel(look), wheelName, &root->transform())->transform().SetLocalPosition(pos);
    return root;
}

GameObject* SpawnHelicopter(const VehicleLook& look, std::string name, Transform* parent) {
    GameObject* root = GameObject::Create(std::move(name), parent);
    GameObject* body = SpawnMesh(HelicopterBody(look), "Body", &root->transform());
    (void)body->GetComponent<MeshRenderer>()->material();
    SpawnMesh(Rotor(look), "Rotor", &root->transform())->transform().SetLocalPosition({0, 2.7f, 0.3f});
    GameObject* tail = SpawnMesh(Rotor(look), "TailRotor", &root->transform());
    tail->transform().SetLocalPosition({0.2f, 2.1f, -3.7f});
    tail->transform().SetLocalRotation(AxisAngle(90, {0, 0, 1}));
    // The 7 m blades shrink to 1.4 m while their thickness along y stays; after the quarter turn
    // about z they lie in the upright y-z plane beside the fin.
    tail->transform().SetLocalScale({0.2f, 1, 0.2f});
    return root;
}

}  // namespace OrvaneRumblow::Content::Models
