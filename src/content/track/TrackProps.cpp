/*
 * Builds the models, colliders and templates of the things on and beside the road, and of the two
 * backdrop layers, largely from primitive shapes put together in code. The usual template function
 * dresses an empty root: it takes the mesh from a cache, adds a renderer, then a collider looked
 * up by name, then the behaviour and effects for that same name. The name ties these steps
 * together, so it has to match in each place. Cached meshes and the prop templates live in
 * function-local statics, filled on first use and kept until the program ends; backdrop templates
 * are made anew for a set of colours.
 */
#include "content/track/TrackProps.h"

#include "content/hazards/PropBehaviours.h"
#include "content/hazards/PropEffects.h"
#include "content/models/Models.h"
#include "content/track/BackdropClearOfRoad.h"
#include "content/weapons/PowerUpTemplates.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Rendering.h"

namespace OrvaneRumblow::Content {

using engine::Color;
using engine::MeshBuilder;
using engine::Quaternion;
using engine::Vector3;

namespace {

// The wasteland palette.
constexpr Color kSandstone{0.70f, 0.45f, 0.28f};
constexpr Color kSandstoneDark{0.52f, 0.32f, 0.20f};
constexpr Color kSandstoneLight{0.84f, 0.62f, 0.40f};
constexpr Color kCactus{0.30f, 0.52f, 0.24f};
constexpr Color kCactusDark{0.20f, 0.38f, 0.18f};
constexpr Color kFlower{0.95f, 0.40f, 0.55f};
constexpr Color kDryGrass{0.74f, 0.66f, 0.32f};
constexpr Color kDryGrassDark{0.55f, 0.50f, 0.22f};
constexpr Color kSteel{0.42f, 0.43f, 0.46f};
constexpr Color kSteelDark{0.22f, 0.22f, 0.24f};
constexpr Color kRust{0.55f, 0.26f, 0.14f};
constexpr Color kWood{0.66f, 0.47f, 0.27f};
constexpr Color kWoodDark{0.45f, 0.30f, 0.16f};
constexpr Color kSignYellow{0.98f, 0.78f, 0.12f};
constexpr Color kBlack{0.08f, 0.08f, 0.08f};
constexpr Color kWhite{0.95f, 0.94f, 0.90f};
constexpr Color kRed{0.85f, 0.14f, 0.10f};
constexpr Color kToxic{0.45f, 0.95f, 0.20f};
constexpr Color kToxicDark{0.20f, 0.55f, 0.10f};
constexpr Color kCardboard{0.72f, 0.53f, 0.32f};
constexpr Color kCardboardDark{0.58f, 0.41f, 0.23f};

Quaternion Yaw(float degrees) { return engine::Quat::Euler(0, degrees, 0); }
Quaternion Tilt(float x, float y, float z) { return engine::Quat::Euler(x, y, z); }

/// Meshes are built once and shared by every copy, so a kind draws as one instanced batch.
std::shared_ptr<engine::Mesh> Cached(const std::string& key, std::shared_ptr<engine::Mesh> (*build)()) {
    // On a hit the stored mesh is returned and `build` is not called, so a key must belong to one
    // builder: two builders under one key would both give the mesh of whichever ran first. The map
    // holds a reference to each mesh, so none is freed when its last copy leaves the stage.
    static std::map<std::string, std::shared_ptr<engine::Mesh>> cache;
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, build()).first;
    return it->second;
}

engine::GameObject& Model(engine::GameObject& root, const std::shared_ptr<engine::Mesh>& mesh) {
    root.AddComponent<engine::MeshRenderer>(mesh);
    return root;
}

std::shared_ptr<engine::Mesh> EdgeRockMesh() {
    MeshBuilder b;
    // The centre is 0.45 m up and the half height 0.85 m, so the foot of the rock lies below the
    // ground and no gap shows on uneven sand.
    b.Pose({0, 0.45f, 0}, Yaw(20), {1.5f, 0.85f, 1.25f}).Icosphere({0, 0, 0}, 1.0f, 0, kSandstone);
    b.Pose({0.5f, 0.9f, 0.3f}, Yaw(-35), {0.8f, 0.6f, 0.7f}).Icosphere({0, 0, 0}, 1.0f, 0, kSandstoneLight);
    b.Pose({-0.8f, 0.2f, -0.4f}, Yaw(60), {0.7f, 0.45f, 0.6f}).Icosphere({0, 0, 0}, 1.0f, 0, kSandstoneDark);
    return b.Build("EdgeRock");
}

std::shared_ptr<engine::Mesh> EdgeRockFlatMesh() {
    MeshBuilder b;
    b.Pose({0, 0.15f, 0}, Yaw(8), {1.2f, 0.3f, 1.1f}).Icosphere({0, 0, 0}, 1.0f, 0, kSandstoneDark);
    b.Pose({0.3f, 0.25f, 0.2f}, Yaw(-20), {0.6f, 0.25f, 0.5f}).Icosphere({0, 0, 0}, 1.0f, 0, kSandstone);
    return b.Build("EdgeRockFlat");
}

// Fences run across their local x (one segment per 2 m of road); their forward faces away from
// the road once placed.
std::shared_ptr<engine::Mesh> FenceStrongMesh() {
    MeshBuilder b;
    for (float x : {-1.0f, 1.0f}) b.Box({x, 0.75f, 0}, {0.28f, 1.5f, 0.28f}, kSteelDark);
    // The rails are 2.1 m long for a 2 m segment, so neighbours overlap by 0.1 m and a row of
    // fences shows no gaps.
    b.Box({0, 1.15f, 0}, {2.1f, 0.32f, 0.14f}, kRed).Box({0, 0.65f, 0}, {2.1f, 0.32f, 0.14f}, kWhite);
    // The rail's front face is at z = -0.07 and these patches reach to -0.085, so they stand out
    // of it instead of flickering in the same plane.
    for (float x : {-0.55f, 0.0f, 0.55f}) b.Box({x, 1.15f, -0.075f}, {0.22f, 0.33f, 0.02f}, kWhite);
    b.Box({0, 0.25f, 0}, {2.1f, 0.12f, 0.12f}, kSteel);
    return b.Build("FenceStrong");
}

std::shared_ptr<engine::Mesh> FenceWeakMesh() {
    MeshBuilder b;
    // The small, unequal tilts of posts and planks make the fence look rickety; its collider is an
    // upright box that ignores them.
    b.Pose({-0.95f, 0.55f, 0}, Tilt(0, 0, 4)).Box({0, 0, 0}, {0.16f, 1.1f, 0.16f}, kWoodDark);
    b.Pose({0.95f, 0.5f, 0}, Tilt(0, 0, -6)).Box({0, 0, 0}, {0.16f, 1.0f, 0.16f}, kWoodDark);
    b.Pose({0, 0.85f, 0}, Tilt(0, 0, 3)).Box({0, 0, 0}, {2.0f, 0.16f, 0.08f}, kWood);
    b.Pose({0, 0.45f, 0}, Tilt(0, 0, -4)).Box({0, 0, 0}, {2.0f, 0.16f, 0.08f}, kWood);
    return b.Build("FenceWeak");
}

// The sign's face looks back at the oncoming driver (local −z); the chevrons point to the side
// the road turns to, as the driver sees it.
std::shared_ptr<engine::Mesh> ArrowSignMesh(bool left) {
    MeshBuilder b;
    b.Box({0, 0.8f, 0.05f}, {0.14f, 1.6f, 0.14f}, kSteelDark);
    b.Box({0, 1.9f, 0}, {2.0f, 1.0f, 0.1f}, kSignYellow);
    b.Box({0, 1.9f, 0.06f}, {2.1f, 1.1f, 0.04f}, kBlack);
    const float dir = left ? -1.0f : 1.0f;
    for (float x : {-0.45f, 0.15f}) {
        // Mirroring x together with the tilt below flips the whole pattern: the chevrons sit at
        // -0.45 and 0.15 for a right turn, at 0.45 and -0.15 for a left one.
        const float cx = x * dir;
        // For a right turn the upper bar falls by 40 degrees towards +x and the lower one rises by
        // 40, so they meet in a point near y = 1.9, the middle of the board.
        b.Pose({cx, 2.07f, -0.06f}, Tilt(0, 0, -40 * dir)).Box({0, 0, 0}, {0.5f, 0.14f, 0.02f}, kBlack);
        b.Pose({cx, 1.73f, -0.06f}, Tilt(0, 0, 40 * dir)).Box({0, 0, 0}, {0.5f, 0.14f, 0.02f}, kBlack);
    }
    b.ResetPose();
    return b.Build(left ? "ArrowSignLeft" : "ArrowSignRight");
}
std::shared_ptr<engine::Mesh> ArrowSignLeftMesh() { return ArrowSignMesh(true); }
std::shared_ptr<engine::Mesh> ArrowSignRightMesh() { return ArrowSignMesh(false); }

std::shared_ptr<engine::Mesh> PortalMesh() {
    MeshBuilder b;
    for (float x : {-9.0f, 9.0f}) {
        b.Box({x, 3.5f, 0}, {1.1f, 7.0f, 1.1f}, kSteelDark);
        b.Box({x, 0.3f, 0}, {1.6f, 0.6f, 1.6f}, kRust);
    }
    b.Box({0, 7.4f, 0}, {19.6f, 1.4f, 0.9f}, kBlack);
    // A chequered band: 18 columns of 1 m from x = -8.5 to 8.5 in two rows of 0.7 m, which fill
    // the beam's height from 6.7 to 8.1. White is laid where column plus row is even, and the
    // black beam shows through elsewhere. The white blocks are 0.05 m deeper than the beam, so
    // they stand out on both faces.
    for (int i = 0; i < 18; ++i)
        for (int row = 0; row < 2; ++row)
            if ((i + row) % 2 == 0)
                b.Box({-8.5f + static_cast<float>(i), 7.05f + 0.7f * static_cast<float>(row), 0}, {1.0f, 0.7f, 0.95f}, kWhite);
    return b.Build("Portal");
}

std::shared_ptr<engine::Mesh> Saguaro(float height, int arms, const char* name) {
    MeshBuilder b;
    b.Cylinder({0, height * 0.5f, 0}, 0.35f, height, 7, kCactus);
    b.Cone({0, height, 0}, 0.35f, 0.3f, 7, kCactusDark);
    // Arms alternate between the right and left side, each starting 15 % of the height above the
    // last. For a height of 4.2 the first elbow is at 1.89 on the right, the second at 2.52 on the
    // left. An arm is a short piece lying outwards, an upright of 1.1 m from its end, and a cap.
    for (int i = 0; i < arms; ++i) {
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        const float y = height * (0.45f + 0.15f * static_cast<float>(i));
        b.Pose({side * 0.55f, y, 0}, Tilt(0, 0, 90)).Cylinder({0, 0, 0}, 0.22f, 0.6f, 6, kCactus);
        b.Pose({side * 0.8f, y + 0.55f, 0}).Cylinder({0, 0, 0}, 0.22f, 1.1f, 6, kCactus);
        b.Pose({side * 0.8f, y + 1.1f, 0}).Cone({0, 0, 0}, 0.22f, 0.2f, 6, kCactusDark);
    }
    b.ResetPose();
    return b.Build(name);
}
std::shared_ptr<engine::Mesh> CactusAMesh() { return Saguaro(4.2f, 2, "CactusA"); }
std::shared_ptr<engine::Mesh> CactusBMesh() { return Saguaro(2.8f, 1, "CactusB"); }

std::shared_ptr<engine::Mesh> CactusCMesh() {
    MeshBuilder b;
    b.Pose({0, 0.45f, 0}, engine::Quat::Identity(), {1, 0.9f, 1}).Icosphere({0, 0, 0}, 0.55f, 1, kCactus);
    b.Pose({0.7f, 0.3f, 0.3f}, engine::Quat::Identity(), {1, 0.9f, 1}).Icosphere({0, 0, 0}, 0.35f, 1, kCactusDark);
    b.ResetPose();
    for (int i = 0; i < 3; ++i) {
        // 2.1 radians is about a third of a turn, which spreads the three flowers evenly round the
        // top.
        const float a = static_cast<float>(i) * 2.1f;
        b.Icosphere({std::cos(a) * 0.15f, 0.95f, std::sin(a) * 0.15f}, 0.1f, 0, kFlower);
    }
    return b.Build("CactusC");
}

std::shared_ptr<engine::Mesh> CactusDMesh() {
    // Prickly pear: flat pads on pads.
    MeshBuilder b;
    const std::array<Vector3, 5> pads = {{{0, 0.45f, 0}, {0.35f, 1.05f, 0.05f}, {-0.4f, 0.95f, -0.05f}, {0.1f, 1.55f, 0}, {0.75f, 1.5f, 0.1f}}};
    for (std::size_t i = 0; i < pads.size(); ++i)
        b.Pose(pads[i], Tilt(0, static_cast<float>(i) * 23.0f, (i % 2 == 0 ? 12.0f : -15.0f)), {0.45f, 0.5f, 0.14f})
            .Icosphere({0, 0, 0}, 1.0f, 0, i % 2 == 0 ? kCactus : kCactusDark);
    // The flower sits on the last pad, whose centre is at 1.5 and whose half height is 0.5. The
    // pose is reset first, or the flower would be placed and squashed by that pad's pose.
    b.ResetPose().Icosphere({0.75f, 2.0f, 0.1f}, 0.09f, 0, kFlower);
    return b.Build("CactusD");
}

std::shared_ptr<engine::Mesh> LargeRockMesh() {
    // A little mesa: layered sandstone, wide at the foot.
    MeshBuilder b;
    b.Pose({0, 1.2f, 0}, Yaw(15), {3.2f, 1.4f, 2.6f}).Icosphere({0, 0, 0}, 1.0f, 1, kSandstone);
    b.Pose({0.4f, 2.5f, -0.2f}, Yaw(-10), {2.2f, 0.7f, 1.8f}).Icosphere({0, 0, 0}, 1.0f, 0, kSandstoneLight);
    b.Pose({-1.6f, 0.5f, 1.0f}, Yaw(40), {1.3f, 0.8f, 1.1f}).Icosphere({0, 0, 0}, 1.0f, 0, kSandstoneDark);
    return b.Build("LargeRock");
}

std::shared_ptr<engine::Mesh> SmallRockGroupMesh() {
    MeshBuilder b;
    const std::array<Vector3, 4> at = {{{0, 0.25f, 0}, {0.7f, 0.15f, 0.4f}, {-0.5f, 0.18f, 0.6f}, {0.2f, 0.12f, -0.7f}}};
    const std::array<float, 4> size = {0.45f, 0.3f, 0.33f, 0.25f};
    // The stones are one shape; turning each by a further 47 degrees, with its own size, keeps
    // them from looking alike.
    for (std::size_t i = 0; i < at.size(); ++i)
        b.Pose(at[i], Yaw(static_cast<float>(i) * 47), {1.2f, 0.75f, 1.0f})
            .Icosphere({0, 0, 0}, size[i], 0, i % 2 == 0 ? kSandstoneDark : kSandstone);
    return b.Build("SmallRockGroup");
}

std::shared_ptr<engine::Mesh> GrassPatchGroupMesh() {
    MeshBuilder b;
    for (int i = 0; i < 7; ++i) {
        // Seven tufts at 0.9 radians apart go round almost exactly once (7 * 0.9 = 6.3). The
        // remainders of i vary radius, lean and height without random numbers, so the shared mesh
        // comes out the same on each run.
        const float a = static_cast<float>(i) * 0.9f, r = 0.25f + 0.12f * static_cast<float>(i % 3);
        b.Pose({std::cos(a) * r, 0, std::sin(a) * r}, Tilt(static_cast<float>(i % 3) * 8 - 8, 0, static_cast<float>(i % 2) * 10 - 5))
            .Cone({0, 0, 0}, 0.12f, 0.5f + 0.1f * static_cast<float>(i % 4), 4, i % 2 == 0 ? kDryGrass : kDryGrassDark);
    }
    return b.Build("GrassPatchGroup");
}

// Orders a face's corners so that it is seen from `outward` (clockwise is front).
template <std::size_t N>
std::array<Vector3, N> Outward(std::array<Vector3, N> p, const Vector3& outward) {
    // Only the sign of the dot product counts, so `outward` may be rough and of any length. The
    // corners must go round the face in order, and the first three must not lie in one line, or
    // there is no normal to test. For the ramp's deck the cross product is (0, 18, -2), which
    // agrees with (0, 4.5, -0.5), so that order stays.
    if (glm::dot(glm::cross(p[1] - p[0], p[2] - p[0]), outward) < 0) std::reverse(p.begin(), p.end());
    return p;
}

// The ramp: a gentle slope, low edge towards the oncoming car (local −z), with sloped flanks so
// that a car catching it off-centre is tipped over it rather than stopped by a side wall. A car
// at race speed leaves the top some 3 m/s upwards: a hop of most of a second that lands on the
// same road even in a bend (steeper ramps threw cars 50 m, off the road in any turn), and low
// enough that a car with one side on it still feels the road under it and keeps its drive.
struct RampShape {
    // The flank is the extra width on each side at the back, so the ramp is 4 m wide at its low
    // edge and 4 + 2 * 1.2 = 6.4 m on the ground at its high end.
    float topWidth = 4.0f, flank = 1.2f, length = 4.5f, height = 0.5f;  // m
};
constexpr RampShape kJumper{};

void AddRamp(MeshBuilder& b, const RampShape& r, const Color& top, const Color& flank, bool collision) {
    const float w = r.topWidth * 0.5f, o = w + r.flank, z0 = -r.length * 0.5f, z1 = r.length * 0.5f;
    // f are the ends of the low front edge, t those of the raised back edge, b the ground corners
    // behind. With the jumper's numbers the front runs at z = -2.25 from x = -2 to 2, the lip at z
    // = 2.25 and y = 0.5, and b lies at x = -3.2 and 3.2.
    const Vector3 f0(-w, 0, z0), f1(w, 0, z0), t0(-w, r.height, z1), t1(w, r.height, z1), b0(-o, 0, z1), b1(o, 0, z1);
    // The direction is the deck's own normal: a slope of (0, 0.5, 4.5) is square to (0, 4.5,
    // -0.5).
    const auto deck = Outward<4>({f0, t0, t1, f1}, {0, r.length, -r.height});
    b.Quad(deck[0], deck[1], deck[2], deck[3], top);
    // A flank is a triangle that starts at nothing at the front corner and widens to the back, so
    // its direction here is only near the true normal, which is enough for choosing the winding.
    const auto left = Outward<3>({f0, b0, t0}, {-r.height, r.flank, 0});
    b.Triangle(left[0], left[1], left[2], flank);
    const auto right = Outward<3>({f1, t1, b1}, {r.height, r.flank, 0});
    b.Triangle(right[0], right[1], right[2], flank);
    if (!collision) {
        const auto back = Outward<4>({b0, t0, t1, b1}, {0, 0, 1});
        b.Quad(back[0], back[1], back[2], back[3], top);
        return;
    }
    // For the tyres: flat aprons on the road share the ramp's ground edges, so that a wheel
    // rolling onto it meets an inner edge (whose contacts the physics smooths) instead of a bare
    // one that kicks it back; and no back face, whose top edge snagged wheels leaving the lip.
    constexpr float apron = 0.8f;
    const Vector3 ahead(0, 0, -apron);
    // The aprons lie at y = 0 and reuse the exact points f0, f1, b0 and b1. Moving one of these on
    // one side only would part the edges, and a wheel would meet a bare edge again.
    const auto front = Outward<4>({f0 + ahead, f0, f1, f1 + ahead}, {0, 1, 0});
    b.Quad(front[0], front[1], front[2], front[3], top);
    const Vector3 outL(-apron, 0, 0), outR(apron, 0, 0);
    const auto sideL = Outward<4>({f0 + ahead + outL, b0 + outL, b0, f0}, {0, 1, 0});
    b.Quad(sideL[0], sideL[1], sideL[2], sideL[3], top);
    // The front apron is as wide as the deck and the side apron follows the slanting foot of the
    // flank, so a triangle is left open between them at the corner; this fills it.
    const auto cornerL = Outward<3>({f0 + ahead + outL, f0, f0 + ahead}, {0, 1, 0});
    b.Triangle(cornerL[0], cornerL[1], cornerL[2], top);
    const auto sideR = Outward<4>({f1, b1, b1 + outR, f1 + ahead + outR}, {0, 1, 0});
    b.Quad(sideR[0], sideR[1], sideR[2], sideR[3], top);
    const auto cornerR = Outward<3>({f1 + ahead, f1, f1 + ahead + outR}, {0, 1, 0});
    b.Triangle(cornerR[0], cornerR[1], cornerR[2], top);
}

std::shared_ptr<engine::Mesh> JumperMesh() {
    MeshBuilder b;
    AddRamp(b, kJumper, kSteel, kSignYellow, false);
    // Chevrons on the lip, laid just above the deck.
    const float z = kJumper.length * 0.5f - 0.1f, y = kJumper.height * (z / kJumper.length + 0.5f) + 0.01f;
    // y follows the deck's slope: at z = 2.15 it is 0.5 * (2.15 / 4.5 + 0.5), about 0.489, plus 1
    // cm to clear the surface. The four blocks at x = -1.5 to 1.5 stay within the 4 m deck. A
    // change to the ramp's length or height carries over by itself, one to its width does not.
    for (int i = 0; i < 4; ++i)
        b.Box({-1.5f + static_cast<float>(i), y, z}, {0.5f, 0.02f, 0.12f}, i % 2 == 0 ? kSignYellow : kBlack);
    return b.Build("Jumper");
}

// What the tyres drive on: the ramp alone, so no chevron edge can catch a wheel.
std::shared_ptr<engine::Mesh> JumperCollisionMesh() {
    MeshBuilder b;
    AddRamp(b, kJumper, kSteel, kSteel, true);
    return b.Build("JumperCollision");
}

// A pile of empty boxes, each its own light body: a car ploughs through and throws them about.
struct CardboardBox {
    Vector3 at;       ///< centre in the pile's space
    float size;       ///< edge, m
    float yaw;        ///< degrees
    bool dark;
};
// Three boxes stand on the ground, as their centre height is half their size. The third is
// stacked: 1.11 - 0.31 = 0.80 is the top of the first. Sizes and heights have to be changed
// together, or the bodies start inside one another or drop when the physics wakes them.
constexpr std::array<CardboardBox, 4> kCardboardBoxes = {{
    {{-0.45f, 0.40f, 0.0f}, 0.8f, 5, false},
    {{0.42f, 0.35f, 0.1f}, 0.7f, -12, true},
    {{-0.05f, 1.11f, 0.05f}, 0.62f, 25, false},
    {{0.1f, 0.3f, -0.85f}, 0.6f, 40, true},
}};

std::shared_ptr<engine::Mesh> CardboardBoxMesh(const Color& side, const Color& tape) {
    MeshBuilder b;
    // A unit cube round its own centre, to be scaled to the box's size by its object. The tape
    // runs from 0.50 to 0.51, just on top of the lid.
    b.Box({0, 0, 0}, {1, 1, 1}, side);
    b.Box({0, 0.505f, 0}, {1.0f, 0.01f, 0.14f}, tape);
    return b.Build("CardboardBox");
}
std::shared_ptr<engine::Mesh> CardboardBoxLightMesh() { return CardboardBoxMesh(kCardboard, kCardboardDark); }
std::shared_ptr<engine::Mesh> CardboardBoxDarkMesh() { return CardboardBoxMesh(kCardboardDark, kCardboard); }

std::shared_ptr<engine::Mesh> SawbladesMesh() {
    MeshBuilder b;
    b.Box({0, 0.15f, 0}, {3.2f, 0.3f, 0.9f}, kSteelDark);
    b.Box({0, 0.32f, 0}, {3.0f, 0.06f, 0.95f}, kSignYellow);
    for (float x : {-0.8f, 0.8f}) {
        b.Pose({x, 0.85f, 0}, Tilt(90, 0, 0)).Cylinder({0, 0, 0}, 0.75f, 0.08f, 12, kSteel);
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * engine::Mathf::PI / 4.0f;
            // The teeth sit 45 degrees apart on a circle of 0.8 m, a little outside the 0.75 m
            // disc. A cone points up by itself, so the tilt is the angle less 90: the first tooth,
            // at angle 0, is turned by -90 to point along +x, and the third, at 90, is not turned
            // at all.
            b.Pose({x + std::cos(a) * 0.8f, 0.85f + std::sin(a) * 0.8f, 0}, Tilt(0, 0, static_cast<float>(i) * 45 - 90))
                .Cone({0, 0, 0}, 0.1f, 0.18f, 3, kRed);
        }
    }
    b.ResetPose();
    return b.Build("HazardSawblades");
}

std::shared_ptr<engine::Mesh> HazardBarrelMesh() {
    MeshBuilder b;
    b.Cylinder({0, 0.6f, 0}, 0.45f, 1.2f, 10, kRed)
        .Cylinder({0, 0.6f, 0}, 0.47f, 0.22f, 10, kSignYellow)
        .Cylinder({0, 0.15f, 0}, 0.47f, 0.08f, 10, kSteelDark)
        .Cylinder({0, 1.05f, 0}, 0.47f, 0.08f, 10, kSteelDark)
        .Cylinder({0.15f, 1.23f, 0.1f}, 0.08f, 0.06f, 6, kSteelDark);
    return b.Build("HazardBarrel");
}

std::shared_ptr<engine::Mesh> PoisonRiverMesh() {
    MeshBuilder b;
    // The surface is lifted 2 cm so that it does not share a plane with the road, and the two
    // banks lie just outside its 3 m depth.
    b.Plane({0, 0.02f, 0}, 11.0f, 3.0f, 1, 1, kToxic);
    b.Box({0, 0.0f, 1.55f}, {11.2f, 0.08f, 0.2f}, kToxicDark).Box({0, 0.0f, -1.55f}, {11.2f, 0.08f, 0.2f}, kToxicDark);
    const std::array<Vector3, 6> bubbles = {{{-4, 0.08f, 0.5f}, {-1.5f, 0.1f, -0.6f}, {0.8f, 0.07f, 0.9f}, {2.6f, 0.09f, -0.3f}, {4.3f, 0.08f, 0.6f}, {-3, 0.06f, -1}}};
    for (const Vector3& p : bubbles) b.Icosphere(p, 0.22f, 0, kToxicDark);
    return b.Build("poisonRiver");
}

std::shared_ptr<engine::Mesh> WarningSign(const Color& face, const Color& mark, const char* name) {
    MeshBuilder b;
    b.Box({0, 0.8f, 0.05f}, {0.14f, 1.6f, 0.14f}, kSteelDark);
    // A diamond board, corner up, with an exclamation mark facing the driver.
    b.Pose({0, 2.0f, 0}, Tilt(0, 0, 45)).Box({0, 0, 0}, {1.1f, 1.1f, 0.08f}, face);
    b.Pose({0, 2.0f, 0.05f}, Tilt(0, 0, 45)).Box({0, 0, 0}, {1.25f, 1.25f, 0.04f}, kBlack);
    // Without the reset the mark would be tilted by 45 degrees along with the board. It reaches to
    // z = -0.06, in front of the board's face at -0.04, while the larger black diamond behind
    // shows as a rim.
    b.ResetPose().Box({0, 2.12f, -0.05f}, {0.14f, 0.5f, 0.02f}, mark).Box({0, 1.72f, -0.05f}, {0.14f, 0.14f, 0.02f}, mark);
    return b.Build(name);
}
std::shared_ptr<engine::Mesh> WarningLethalMesh() { return WarningSign(kRed, kWhite, "obstacleWarningLethal"); }
std::shared_ptr<engine::Mesh> WarningNonLethalMesh() { return WarningSign(kSignYellow, kBlack, "obstacleWarningNonLethal"); }

// Backdrops: the canyon floor far below the road, and a wider, darker plain further down, with
// mesas standing out of both. A stage runs some 2–3 km from the origin in any direction within a
// right angle of its start, and the layers turn at random: both reach well past that all round.
// Each mesa is an object of its own (one unit box mesh per colour, so they still draw as a few
// instanced batches), so that the ones the stage's road runs into can be taken away.
struct Mesa {
    Vector3 at;        ///< foot, in the layer's space
    float yaw;         ///< degrees
    Vector3 body;      ///< size
    bool dark;
    // This is the height of the cap's centre above the foot, not its thickness, which is cap.y.
    float capHeight;   ///< 0: no cap
    Vector3 cap;       ///< size of the lighter layer on top
};

std::vector<Mesa> NearMesas() {
    std::vector<Mesa> out;
    for (int i = 0; i < 130; ++i) {
        const float a = static_cast<float>(i) * 2.39996f;  // golden angle keeps them apart
        const float r = 70.0f + 24.0f * static_cast<float>(i);
        // The remainder scatters the heights between 18 and 40 m in a fixed way, so the layout is
        // the same for all stages. The second mesa, i = 1, stands 94 m out and 18 + 14 = 32 m
        // tall. Its cap is 1.6 m thick and centred at 32.8, so it rests on the body, and it juts
        // out by half a metre on each side. The last mesa is at 70 + 24 * 129 = 3166 m.
        const float h = 18.0f + static_cast<float>((i * 37) % 23);
        out.push_back({{std::cos(a) * r, 0, std::sin(a) * r}, static_cast<float>(i) * 31,
                       {14 + static_cast<float>(i % 5) * 4, h, 12 + static_cast<float>(i % 4) * 5},
                       i % 3 == 0, h + 0.8f,
                       {15 + static_cast<float>(i % 5) * 4, 1.6f, 13 + static_cast<float>(i % 4) * 5}});
    }
    return out;
}

std::vector<Mesa> FarMesas() {
    std::vector<Mesa> out;
    for (int i = 0; i < 48; ++i) {
        // 0.2618 radians is 15 degrees, so the 48 mesas go round twice. The second round has the
        // same bearings, but 24 * 56 = 1344 m further out; the term with i % 3 staggers neighbours
        // within a round.
        const float a = static_cast<float>(i) * 0.2618f;
        const float r = 900.0f + 56.0f * static_cast<float>(i) + 80.0f * static_cast<float>(i % 3);
        const float h = 60.0f + static_cast<float>((i * 53) % 50);
        out.push_back({{std::cos(a) * r, 0, std::sin(a) * r}, static_cast<float>(i) * 17, {120, h, 90}, true, 0, {}});
    }
    return out;
}

std::string ColorKey(const char* kind, const Color& c) {
    // Gives keys such as "Mesa|0.700,0.450,0.280". Only red, green and blue to three decimals
    // count, so colours that round alike share the mesh that was built first.
    return fmt::format("{}|{:.3f},{:.3f},{:.3f}", kind, c.r, c.g, c.b);
}

// Built once per colour, so every stage of one look shares its backdrop meshes.
template <class Make>
std::shared_ptr<engine::Mesh> CachedInColor(const char* kind, const Color& color, Make make) {
    // A static in a function template exists once for each type it is used with, and each lambda
    // has its own type. The boxes and the floors therefore have separate maps. `make` runs on a
    // miss only, and it may hold references because it is called before this function returns.
    static std::map<std::string, std::shared_ptr<engine::Mesh>> cache;
    const std::string key = ColorKey(kind, color);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, make()).first;
    return it->second;
}

std::shared_ptr<engine::Mesh> UnitBox(const char* kind, const Color& color) {
    return CachedInColor(kind, color, [&] {
        MeshBuilder b;
        b.Box({0, 0, 0}, {1, 1, 1}, color);
        return b.Build(kind);
    });
}

// The size is not part of the key, so one `kind` must go with one size; a second size under the
// same kind and colour would get the first mesh back.
std::shared_ptr<engine::Mesh> FloorMesh(const char* kind, float size, const Color& color) {
    return CachedInColor(kind, color, [&] {
        MeshBuilder b;
        b.Plane({0, 0, 0}, size, size, 1, 1, color);
        return b.Build(kind);
    });
}

void AddBoxPart(engine::GameObject& mesa, const char* name, const std::shared_ptr<engine::Mesh>& mesh, float centreY,
                const Vector3& size) {
    engine::GameObject* part = engine::GameObject::Create(name, &mesa.transform());
    part->transform().SetLocalPosition({0, centreY, 0});
    // The scale is set on the part and not on the mesa, so that body and cap can share unit boxes
    // and still differ in size, and the mesa's own transform stays free of scale.
    part->transform().SetLocalScale(size);
    part->AddComponent<engine::MeshRenderer>(mesh);
}

void BuildBackdrop(engine::GameObject& root, const std::shared_ptr<engine::Mesh>& floor, const std::vector<Mesa>& mesas,
                   const BackdropColors& colors) {
    Model(root, floor);
    for (const Mesa& m : mesas) {
        engine::GameObject* mesa = engine::GameObject::Create(c_backdropMesaName, &root.transform());
        mesa->transform().SetLocalPosition(m.at);
        mesa->transform().SetLocalRotation(Yaw(m.yaw));
        // The box is centred on its origin, so half the body's height puts its underside on the
        // floor of the layer.
        AddBoxPart(*mesa, "Body", m.dark ? UnitBox("MesaDark", colors.rockDark) : UnitBox("Mesa", colors.rock),
                   m.body.y * 0.5f, m.body);
        if (m.capHeight > 0) AddBoxPart(*mesa, "Cap", UnitBox("MesaCap", colors.rockCap), m.capHeight, m.cap);
    }
    // Works on the mesas made above, which it finds among the root's children by the name they
    // were given here.
    root.AddComponent<BackdropClearOfRoad>();
}

// What each kind collides with. Roadside dressing that cars drive through has none; pickups and
// hazards that act on contact are triggers, the rest are solid.
enum class Body { None, Solid, Trigger };
// AddCollider tests `mesh` first, then `sphere`, and takes a box if neither is set, so size and
// center are ignored for a mesh. A default Shape collides with nothing.
struct Shape {
    Body body = Body::None;
    bool sphere = false;
    Vector3 size{1, 1, 1};  // box size, or the radius in x for a sphere
    Vector3 center{0, 0, 0};
    bool mesh = false;      // collide with the model's own triangles
};

// The key is the template's name. A name that is not listed gets no collider, just as Body::None
// does: the small rocks and the grass are simply left out. Shapes can be much smaller than their
// models: a sign's box is 0.3 m wide under a board of 2 m, so a car meets the post and passes
// under or through the rest.
const std::map<std::string, Shape, std::less<>>& Shapes() {
    static const std::map<std::string, Shape, std::less<>> shapes = {
        {"EdgeRock", {Body::Solid, true, {1.2f, 0, 0}, {0, 0.45f, 0}}},
        {"EdgeRockFlat", {Body::None}},
        {"FenceStrong", {Body::Solid, false, {2.1f, 1.5f, 0.3f}, {0, 0.75f, 0}}},
        {"FenceWeak", {Body::Solid, false, {2.0f, 1.1f, 0.2f}, {0, 0.55f, 0}}},
        {"ArrowSignLeft", {Body::Solid, false, {0.3f, 2.4f, 0.3f}, {0, 1.2f, 0.05f}}},
        {"ArrowSignRight", {Body::Solid, false, {0.3f, 2.4f, 0.3f}, {0, 1.2f, 0.05f}}},
        {"CactusA", {Body::Solid, false, {0.7f, 4.2f, 0.7f}, {0, 2.1f, 0}}},
        {"CactusB", {Body::Solid, false, {0.7f, 2.8f, 0.7f}, {0, 1.4f, 0}}},
        {"CactusC", {Body::Solid, true, {0.55f, 0, 0}, {0, 0.45f, 0}}},
        {"CactusD", {Body::Solid, false, {1.2f, 1.8f, 0.5f}, {0.1f, 0.9f, 0}}},
        {"LargeRock", {Body::Solid, false, {5.6f, 3.0f, 4.6f}, {0, 1.4f, 0}}},
        {"Jumper", {Body::Solid, false, {}, {}, true}},
        {"Coin", {Body::Trigger, true, {0.55f, 0, 0}, {0, 0.5f, 0}}},
        {"FuelCan", {Body::Trigger, true, {0.6f, 0, 0}, {0, 0.45f, 0}}},
        {"PowerUpBox", {Body::Trigger, false, {1.6f, 1.8f, 1.6f}, {0, 0.9f, 0}}},
        {"HazardSawblades", {Body::Trigger, false, {3.2f, 1.7f, 1.0f}, {0, 0.85f, 0}}},
        {"HazardBarrel", {Body::Solid, false, {0.95f, 1.25f, 0.95f}, {0, 0.62f, 0}}},
        {"poisonRiver", {Body::Trigger, false, {11.0f, 0.5f, 3.0f}, {0, 0.25f, 0}}},
        {"obstacleWarningLethal", {Body::Solid, false, {0.3f, 2.6f, 0.3f}, {0, 1.3f, 0.05f}}},
        {"obstacleWarningNonLethal", {Body::Solid, false, {0.3f, 2.6f, 0.3f}, {0, 1.3f, 0.05f}}},
    };
    return shapes;
}

// The mesh is used only for kinds marked `mesh`, and the jumper swaps it for its own collision
// mesh with aprons and no back. For the others the argument has no effect.
void AddCollider(engine::GameObject& root, const std::string& name, const std::shared_ptr<engine::Mesh>& mesh) {
    const auto it = Shapes().find(name);
    if (it == Shapes().end() || it->second.body == Body::None) return;
    const Shape& shape = it->second;
    engine::Collider* collider = nullptr;
    if (shape.mesh)
        collider = root.AddComponent<engine::MeshCollider>(
            engine::CollisionMesh::From(name == "Jumper" ? *Cached("JumperCollision", JumperCollisionMesh) : *mesh));
    else if (shape.sphere)
        collider = root.AddComponent<engine::SphereCollider>(shape.size.x, shape.center);
    else
        collider = root.AddComponent<engine::BoxCollider>(shape.size, shape.center);
    collider->SetIsTrigger(shape.body == Body::Trigger);
}

engine::Template MeshTemplate(const char* name, std::shared_ptr<engine::Mesh> (*build)()) {
    // The lambda keeps the name as a bare pointer, so it must outlive the template; string
    // literals do. The mesh is built when the first copy is dressed, not when the template is
    // made, and later copies take it from the cache.
    return engine::Template(name, [name, build](engine::GameObject& root) {
        const auto mesh = Cached(name, build);
        Model(root, mesh);
        AddCollider(root, name, mesh);
        AddTrackPropBehaviour(name, root);
        AddTrackPropEffects(name, root);
    });
}

}  // namespace

// Each of these functions makes its template on the first call and returns the same object
// afterwards, so callers may hold on to the reference.
const engine::Template& EdgeRockTemplate() { static const auto t = MeshTemplate("EdgeRock", EdgeRockMesh); return t; }
const engine::Template& EdgeRockFlatTemplate() { static const auto t = MeshTemplate("EdgeRockFlat", EdgeRockFlatMesh); return t; }
const engine::Template& FenceStrongTemplate() { static const auto t = MeshTemplate("FenceStrong", FenceStrongMesh); return t; }
const engine::Template& FenceWeakTemplate() { static const auto t = MeshTemplate("FenceWeak", FenceWeakMesh); return t; }
const engine::Template& ArrowSignLeftTemplate() { static const auto t = MeshTemplate("ArrowSignLeft", ArrowSignLeftMesh); return t; }
const engine::Template& ArrowSignRightTemplate() { static const auto t = MeshTemplate("ArrowSignRight", ArrowSignRightMesh); return t; }
const engine::Template& PortalTemplate() {
    static const engine::Template t("FinishPortal", [](engine::GameObject& root) {
        Model(root, Cached("FinishPortal", PortalMesh));
        // Only the two posts are solid, each box a little wider than its post. That leaves 2 * (9
        // - 0.6) = 16.8 m to drive through, and nothing collides with the beam overhead.
        for (float x : {-9.0f, 9.0f}) root.AddComponent<engine::BoxCollider>(Vector3(1.2f, 7.0f, 1.2f), Vector3(x, 3.5f, 0));
    });
    return t;
}
engine::Template BackdropNearTemplate(const BackdropColors& colors) {
    // The colours are copied into the lambda, since the template may outlive the caller's set.
    return engine::Template("BackdropNear", [colors](engine::GameObject& root) {
        static const std::vector<Mesa> mesas = NearMesas();
        // The floor reaches 3500 m from the centre along its axes, past the outermost near mesa at
        // 3166 m. The mesa layout does not depend on the colours, so one static list serves all
        // looks.
        BuildBackdrop(root, FloorMesh("BackdropNear", 7000, colors.floor), mesas, colors);
    });
}
engine::Template BackdropFarTemplate(const BackdropColors& colors) {
    return engine::Template("BackdropFar", [colors](engine::GameObject& root) {
        static const std::vector<Mesa> mesas = FarMesas();
        // Twice the size of the near floor, 7000 m to each side, with the outermost far mesa some
        // 3700 m out.
        BuildBackdrop(root, FloorMesh("BackdropFar", 14000, colors.floor), mesas, colors);
    });
}

const engine::Template* FindTrackPropTemplate(std::string_view name) {
    // Filled once, on the first call, and not changed after that, so the pointers handed out stay
    // valid. std::less<> allows a search by string_view without making a string. Edge rocks,
    // fences, arrow signs and the portal are not in the map: they are reached through their own
    // functions, and looking them up here gives nullptr.
    static const std::map<std::string, engine::Template, std::less<>> templates = [] {
        std::map<std::string, engine::Template, std::less<>> m;
        auto add = [&](const char* n, std::shared_ptr<engine::Mesh> (*build)()) { m.emplace(n, MeshTemplate(n, build)); };
        add("CactusA", CactusAMesh);
        add("CactusB", CactusBMesh);
        add("CactusC", CactusCMesh);
        add("CactusD", CactusDMesh);
        add("LargeRock", LargeRockMesh);
        add("SmallRockGroup", SmallRockGroupMesh);
        add("GrassPatchGroup", GrassPatchGroupMesh);
        add("Jumper", JumperMesh);
        m.emplace("PileOfCardboardBoxes", engine::Template("PileOfCardboardBoxes", [](engine::GameObject& root) {
                      // Mass follows volume: 0.512 is 0.8 cubed, so the box of 0.8 m weighs 12 and
                      // the one of 0.6 m weighs 12 * 0.216 / 0.512, about 5. The pile's behaviour
                      // is added to the root after the loop, when all the boxes are there as
                      // children.
                      for (const CardboardBox& box : kCardboardBoxes) {
                          auto* obj = engine::GameObject::Create("CardboardBox", &root.transform());
                          obj->transform().SetLocalPosition(box.at);
                          obj->transform().SetLocalRotation(Yaw(box.yaw));
                          obj->transform().SetLocalScale(Vector3(box.size));
                          obj->AddComponent<engine::MeshRenderer>(
                              box.dark ? Cached("CardboardBoxDark", CardboardBoxDarkMesh) : Cached("CardboardBoxLight", CardboardBoxLightMesh));
                          // Unit size like the mesh, since the object's scale brings both to the
                          // box's size; giving box.size here would apply it twice.
                          obj->AddComponent<engine::BoxCollider>(Vector3(1, 1, 1));
                          // Heavy enough to stand stacked and to be felt; the hit itself makes
                          // them light (see the pile's behaviour).
                          obj->AddComponent<engine::Rigidbody>()->SetMass(12.0f * box.size * box.size * box.size / 0.512f);
                      }
                      AddTrackPropBehaviour("PileOfCardboardBoxes", root);
                  }));
        add("HazardSawblades", SawbladesMesh);
        add("HazardBarrel", HazardBarrelMesh);
        add("poisonRiver", PoisonRiverMesh);
        add("obstacleWarningLethal", WarningLethalMesh);
        add("obstacleWarningNonLethal", WarningNonLethalMesh);
        m.emplace("Coin", engine::Template("Coin", [](engine::GameObject& root) {
                      // The renderer goes on the object that PickupSpinner returns, while
                      // collider, behaviour and effects go on the root itself. The fuel can and
                      // the power-up box are put together in the same way.
                      Model(PickupSpinner(root), Models::Coin());
                      AddCollider(root, "Coin", Models::Coin());
                      AddTrackPropBehaviour("Coin", root);
                      AddTrackPropEffects("Coin", root);
                  }));
        m.emplace("FuelCan", engine::Template("FuelCan", [](engine::GameObject& root) {
                      Model(PickupSpinner(root), Models::FuelCan());
                      AddCollider(root, "FuelCan", Models::FuelCan());
                      AddTrackPropBehaviour("FuelCan", root);
                      AddTrackPropEffects("FuelCan", root);
                  }));
        m.emplace("PowerUpBox", engine::Template("PowerUpBox", [](engine::GameObject& root) {
                      Model(PickupSpinner(root), PowerUpBoxMesh());
                      AddCollider(root, "PowerUpBox", PowerUpBoxMesh());
                      AddTrackPropBehaviour("PowerUpBox", root);
                      AddTrackPropEffects("PowerUpBox", root);
                  }));
        return m;
    }();
    const auto it = templates.find(name);
    // An unknown name is answered with nullptr rather than an error, so the caller has to check.
    return it == templates.end() ? nullptr : &it->second;
}

}  // namespace OrvaneRumblow::Content
