/*
 * Builds a winding, hilly road as one triangle mesh and a simple car that steers itself along it,
 * and keeps figures on how the drive went. MakeRoad makes the data, SpawnRoad and SpawnCar turn it
 * into objects, and RoadDriver follows the centre line in FixedUpdate. The Road ties them
 * together: its centre points place the car and are the driver's targets, so the driver needs its
 * road set before the first fixed step and a Rigidbody on its own object.
 */
#include "RoadScene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/math/Mathf.h"

namespace physics_test {

using namespace engine;

namespace {
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// Bends of at least ~100 m radius (4 m/s² sideways at 20 m/s, half what sliding tyres hold) and
// slopes up to 13° with crests a car takes without leaving the ground.
float Heading(float s) { return 0.45f * std::sin(kTau * s / 500.0f) + 0.2f * std::sin(kTau * s / 270.0f + 1.0f); }
float Height(float s) { return 5.0f * std::sin(kTau * s / 260.0f) + 2.0f * std::sin(kTau * s / 110.0f); }

// Heading 0 looks along +z, which gives +x here. The y of 0 keeps each cross-section level, so the
// road never banks.
Vector3 Right(float heading) { return {std::cos(heading), 0.0f, -std::sin(heading)}; }
}  // namespace

Road MakeRoad(int segments, int across, int pieces) {
    Road road;
    road.segmentLength = 1000.0f / static_cast<float>(segments);
    std::vector<float> headings;
    float x = 0, z = 0;
    for (int i = 0; i <= segments; ++i) {
        const float s = static_cast<float>(i) * road.segmentLength;
        const float h = Heading(s);
        // Stored before x and z move on, so point i is where heading i starts to apply. Steps are
        // measured on the level and height comes on top, so sloping segments are slightly longer
        // than segmentLength.
        road.centre.emplace_back(x, Height(s), z);
        headings.push_back(h);
        x += std::sin(h) * road.segmentLength;
        z += std::cos(h) * road.segmentLength;
    }

    // Each piece has its own vertices along its seams, as separately generated road pieces do;
    // merging them gives one mesh whose seams only meet by position.
    auto mesh = std::make_shared<CollisionMesh>();
    // Rounded up so no segments are left over: 10 segments in 3 pieces give 4, 4 and 2. The count
    // can come out lower than asked, as 10 in 6 gives five pieces of 2.
    const int perPiece = (segments + pieces - 1) / pieces;
    for (int first = 0; first < segments; first += perPiece) {
        const int last = std::min(segments, first + perPiece);
        const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
        for (int i = first; i <= last; ++i)
            for (int k = 0; k <= across; ++k) {
                const float offset = (static_cast<float>(k) / static_cast<float>(across) - 0.5f) * road.width;
                mesh->vertices.push_back(road.centre[static_cast<std::size_t>(i)] +
                                         Right(headings[static_cast<std::size_t>(i)]) * offset);
            }
        const auto row = static_cast<std::uint32_t>(across + 1);
        for (int i = 0; i < last - first; ++i)
            for (int k = 0; k < across; ++k) {
                const std::uint32_t l0 = base + static_cast<std::uint32_t>(i) * row + static_cast<std::uint32_t>(k);
                const std::uint32_t r0 = l0 + 1, l1 = l0 + row, r1 = l1 + 1;
                // Fronts face up: (l1 − l0) × (r0 − l0) points along +y.
                mesh->triangles.insert(mesh->triangles.end(), {l0, l1, r0, r0, l1, r1});
            }
    }
    road.mesh = std::move(mesh);
    return road;
}

std::size_t Road::Nearest(const Vector3& p, std::size_t hint) const {
    // Looks only from 10 points behind the hint to 59 ahead, so the hint has to be recent. The
    // test before subtracting keeps the unsigned index from wrapping near the start.
    const std::size_t lo = hint > 10 ? hint - 10 : 0;
    const std::size_t hi = std::min(centre.size(), hint + 60);
    std::size_t best = hint;
    float bestD = std::numeric_limits<float>::max();
    for (std::size_t i = lo; i < hi; ++i) {
        const float dx = centre[i].x - p.x, dz = centre[i].z - p.z;
        const float d = dx * dx + dz * dz;
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

float Road::LateralOffset(const Vector3& p, std::size_t hint) const {
    // Leaves a next point to form a segment with, which takes a road of at least two points. t
    // isn't clamped, so the result is the distance to the segment's endless line, whichever side
    // the point is on: for a segment from (0, 0) to (0, 2), the point (3, 1) gives t = 0.5 and a
    // distance of 3.
    const std::size_t i = std::min(Nearest(p, hint), centre.size() - 2);
    const Vector2 a(centre[i].x, centre[i].z), b(centre[i + 1].x, centre[i + 1].z), q(p.x, p.z);
    const Vector2 ab = b - a;
    const float t = glm::dot(q - a, ab) / glm::dot(ab, ab);
    return glm::length(q - (a + ab * t));
}

GameObject* SpawnRoad(const Road& road) {
    GameObject* o = GameObject::Create("Road");
    o->SetLayer(LayerMask::NameToLayer("Ground"));
    o->AddComponent<MeshCollider>(road.mesh);
    return o;
}

CarParts SpawnCar(const Road& road, std::size_t at, const std::string& name) {
    CarParts car;
    car.root = GameObject::Create(name);
    const Vector3 here = road.centre[at];
    Vector3 along = road.centre[at + 1] - here;
    // The car is set down level even on a slope. Its tyres have a radius of 0.4 m and sit 0.4 m
    // up, so their bottoms are at the root, 5 cm above the centre line here.
    along.y = 0;
    car.root->transform().SetPositionAndRotation(here + Vector3(0, 0.05f, 0), Quat::LookRotation(along, Vec3::up));
    car.root->SetLayer(LayerMask::NameToLayer("Body"));

    GameObject* body = GameObject::Create("Body", &car.root->transform());
    body->SetLayer(LayerMask::NameToLayer("Body"));
    body->transform().SetLocalPosition({0, 0.75f, 0});
    body->AddComponent<BoxCollider>(Vector3(1.8f, 0.7f, 3.8f));

    auto tyreMaterial = std::make_shared<PhysicMaterial>();
    tyreMaterial->name = "Tyre";
    tyreMaterial->dynamicFriction = 1.2f;
    const Vector3 corners[] = {{-0.85f, 0.4f, 1.3f}, {0.85f, 0.4f, 1.3f}, {-0.85f, 0.4f, -1.3f}, {0.85f, 0.4f, -1.3f}};
    for (const Vector3& corner : corners) {
        GameObject* tyre = GameObject::Create("Tyre", &car.root->transform());
        tyre->SetLayer(LayerMask::NameToLayer("Vehicle"));
        tyre->transform().SetLocalPosition(corner);
        auto* sphere = tyre->AddComponent<SphereCollider>(0.4f);
        sphere->SetSharedMaterial(tyreMaterial);
        car.tyres.push_back(sphere);
    }
    car.body = car.root->AddComponent<Rigidbody>();
    car.body->SetMass(1000.0f);
    car.body->SetInertiaTensorRotation(kIdentityRotation);
    car.body->SetInertiaTensor({1000, 1000, 1000});
    return car;
}

void RoadDriver::Awake() { _rb = GetComponent<Rigidbody>(); }

void RoadDriver::FixedUpdate() {
    Transform& t = transform();
    const Vector3 pos = t.position();
    nearest = road->Nearest(pos, nearest);
    ++steps;
    minUp = std::min(minUp, t.up().y);
    maxOffset = std::max(maxOffset, road->LateralOffset(pos, nearest));

    _rb->SetCenterOfMass({0, 0.3f, 0});
    static const LayerMask ground = LayerMask::GetMask({"Ground"});
    // Starts inside the car's own box, but only Ground counts, and reaches 1 m below the root. Off
    // the ground the car is neither driven nor steered, though the figures above are still kept.
    if (!Physics::Raycast(pos + t.up() * 0.5f, -t.up(), 1.5f, ground)) return;
    ++groundedSteps;

    if (glm::length(_rb->velocity()) < maxSpeed) _rb->AddForce(t.forward() * (drive * _rb->mass()));

    const auto ahead = std::min(road->centre.size() - 1, nearest + static_cast<std::size_t>(lookAhead / road->segmentLength));
    Vector3 toTarget = road->centre[ahead] - pos;
    Vector3 forward = t.forward();
    // Steers only above 2 m/s; slower than that, its direction says little about where the car is
    // going.
    Vector3 path = _rb->velocity();
    toTarget.y = forward.y = path.y = 0;
    // Positive yaw turns forward (+z) towards +x.
    auto angleTo = [&](const Vector3& from) { return std::atan2(glm::cross(from, toTarget).y, glm::dot(from, toTarget)); };
    // Rigid tyres slide: the car grips sideways in proportion to its slip angle, so the nose has
    // to point further in than the target by as much as the path lags behind it.
    const float error = angleTo(forward) + (glm::length(path) > 2.0f ? angleTo(path) : 0.0f);
    const float yawRate = _rb->angularVelocity().y;
    // Applied as an acceleration, it turns the car alike whatever its inertia; the yaw rate term
    // damps the swing towards the target.
    _rb->AddTorque({0, steerGain * error - steerDamping * yawRate + steerBias, 0}, ForceMode::Acceleration);
}

}  // namespace physics_test
