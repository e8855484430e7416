// What our physics layer costs over Bullet used directly, on the same race scene: the 20,000-
// triangle road, the player and 30 or 100 cars (a body box and four tyre spheres each), every
// car casting one ground ray and getting a drive force and a yaw torque every step.
//
// Both sides run the same driving decisions and the same step; ours adds the components, the
// transform sync both ways, per-contact materials and the contact callbacks. Each benchmark
// iteration is one 20 ms physics step. The run ends with the ratio ours / raw per car count
// (goal: at most 1.3).

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RoadScene.h"
#include "TestLayers.h"
#include "platform/StaticState.h"
#include "platform/World.h"
#include "platform/physics/Physics.h"

namespace {

using namespace engine;
using physics_test::Road;

constexpr float kDt = 0.02f;
// Also the fixed iteration count of the benchmarks below. The grounded% counters divide by it, so
// the two must stay equal.
constexpr int kSteps = 750;       // 15 s of racing per repetition
constexpr int kSettleSteps = 25;  // untimed, so both start from cars at rest on the road
constexpr float kDrive = 14.0f;   // m/s²
constexpr float kCarMass = 1000.0f;
constexpr float kInertia = 1000.0f;

// Built on the first call and kept for the whole process. Both sides race on the same road, and
// the raw scene hands Bullet pointers into its mesh, so it has to outlive every scene.
const Road& TheRoad() {
    static const Road road = physics_test::MakeRoad();
    return road;
}

/// Where car i starts: rows of four across the road from segment 20 on, a lane each.
struct Slot {
    std::size_t segment;
    float lane;      // m right of the centre line
    float maxSpeed;  // m/s
};
// Car 5 is in the second row: segment 28, lane -1.5 and a top speed of 14 m/s. Top speeds run from
// 14 to 18, so cars close up on each other. The last of 101 cars starts at segment 220, and the
// road must reach beyond that.
Slot SlotOf(int i) {
    static const float lanes[] = {-4.5f, -1.5f, 1.5f, 4.5f};
    return {20 + static_cast<std::size_t>(i / 4) * 8, lanes[i % 4], 14.0f + static_cast<float>(i % 5)};
}

// The yaw is an acceleration, not a torque, so each side brings in the car's inertia in its own
// way.
struct Decision {
    bool push;
    float yawAcceleration;  // rad/s²
};

/// The one driving decision both sides make: keep to the lane, hold the speed limit.
Decision Decide(const Road& road, std::size_t& nearest, const Vector3& pos, const Vector3& forward,
                const Vector3& velocity, float yawRate, const Slot& slot) {
    // The caller keeps this index per car; the last result is passed back in as the starting point
    // for the next step.
    nearest = road.Nearest(pos, nearest);
    // Aims 12 segments ahead. The clamp to the last but one point keeps the read of ahead + 1
    // inside the road, which needs at least two centre points.
    const std::size_t ahead = std::min(road.centre.size() - 2, nearest + 12);
    Vector3 along = road.centre[ahead + 1] - road.centre[ahead];
    along.y = 0;
    // Up cross along gives the right-hand side: for a road along +z it is +x, matching the lane's
    // sign. The height was dropped first so that the lane offset stays level.
    const Vector3 right = glm::normalize(glm::cross(Vector3(0, 1, 0), along));
    Vector3 toTarget = road.centre[ahead] + right * slot.lane - pos;
    Vector3 f = forward, v = velocity;
    toTarget.y = f.y = v.y = 0;
    // A signed angle about the vertical axis, positive to the right. Facing (0, 0, 1) with the
    // target at (1, 0, 1), the cross product's y and the dot product are both 1, so it is +45
    // degrees in radians.
    auto angleTo = [&](const Vector3& from) { return std::atan2(glm::cross(from, toTarget).y, glm::dot(from, toTarget)); };
    const float speed = glm::length(velocity);
    // The direction of travel counts only above 2 m/s, as a car almost at rest has no meaningful
    // one.
    const float error = angleTo(f) + (speed > 2.0f ? angleTo(v) : 0.0f);
    // Steering in proportion to the error, damped by the turn already under way: an error of 0.1
    // with a yaw rate of 0.5 gives 4 - 3 = 1 rad/s². At the speed limit the push merely stops;
    // there is no braking.
    return {speed < slot.maxSpeed, 40.0f * error - 6.0f * yawRate};
}

// ---- our layer

class BenchDriver : public Behaviour {
public:
    // Slot and nearest are filled in by BM_OurLayer after AddComponent and before the first frame,
    // so FixedUpdate sees the real values.
    Slot slot{};
    std::size_t nearest = 0;
    int grounded = 0;

protected:
    void Awake() override { _rb = GetComponent<Rigidbody>(); }
    void FixedUpdate() override {
        Transform& t = transform();
        _rb->SetCenterOfMass({0, 0.3f, 0});  // as the game's cars do every step
        // Looked up once, on the first physics step, by which time UseTestLayers has run.
        static const LayerMask track = LayerMask::GetMask({"Ground"});
        // The ray starts half a metre above the car's origin and ends one metre below it. A car
        // that misses the road gets neither force nor torque in that step, and the raw side skips
        // it in the same way.
        if (!Physics::Raycast(t.position() + t.up() * 0.5f, -t.up(), 1.5f, track)) return;
        ++grounded;
        const Decision d = Decide(TheRoad(), nearest, t.position(), t.forward(), _rb->velocity(), _rb->angularVelocity().y, slot);
        if (d.push) _rb->AddForce(t.forward() * (kDrive * kCarMass));
        // Acceleration mode takes the value without the inertia, which the raw side has to
        // multiply in.
        _rb->AddTorque({0, d.yawAcceleration, 0}, ForceMode::Acceleration);
    }

private:
    Rigidbody* _rb = nullptr;
};

void BM_OurLayer(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0)) + 1;  // and the player
    // The layers and the static state are set up before the World and its objects, since each
    // repetition calls this function anew in the same process.
    physics_test::UseTestLayers();
    ResetStaticState();
    World world;
    physics_test::SpawnRoad(TheRoad());
    std::vector<BenchDriver*> drivers;
    for (int i = 0; i < cars; ++i) {
        const Slot s = SlotOf(i);
        physics_test::CarParts car = physics_test::SpawnCar(TheRoad(), s.segment, "Car");
        // SpawnCar is given only a segment, so the shift to the lane is made along the car's own
        // sideways axis.
        car.root->transform().Translate({s.lane, 0, 0}, Space::Self);
        auto* d = car.root->AddComponent<BenchDriver>();
        d->slot = s;
        d->nearest = s.segment;
        drivers.push_back(d);
    }
    for (int i = 0; i < kSettleSteps; ++i) world.Frame(kDt);
    for (auto _ : state) world.Frame(kDt);
    int grounded = 0;
    for (auto* d : drivers) grounded += d->grounded;
    // The share of car steps that found road under the car, settling included. A car off the road
    // skips its driving work, so times compare fairly only when this figure is similar on both
    // sides.
    state.counters["grounded%"] = 100.0 * grounded / (static_cast<double>(cars) * (kSteps + kSettleSteps));
}

// ---- Bullet used directly

bool AdjustEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1,
                 int part1, int index1) {
    // Corrects contacts on the edges shared by neighbouring road triangles, which could otherwise
    // push a car as if the seam stuck out. Contacts between two cars have no triangle and pass
    // unchanged.
    if (w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1);
    return true;
}

btVector3 Bt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 Glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// The order of members matters. The world holds pointers to the four objects above it, and the
// road shape to its arrays. Members are destroyed in reverse, so bodies go before their compound
// shapes, and both go before the world.
struct RawScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btTriangleIndexVertexArray roadArrays;
    std::unique_ptr<btBvhTriangleMeshShape> roadShape;
    btTriangleInfoMap roadEdges;
    btCollisionObject roadObject;
    btBoxShape bodyShape{btVector3(0.9f, 0.35f, 1.9f)};
    btSphereShape tyreShape{0.4f};
    std::vector<std::unique_ptr<btCompoundShape>> compounds;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    // Bit flags, one bit each, so that they can be combined in a collision mask.
    static constexpr int kCarGroup = 1, kTrackGroup = 2;

    explicit RawScene(int cars) {
        // These hooks are global to the process, so each scene sets them itself and does not
        // inherit what the benchmark before it left behind.
        gContactAddedCallback = &AdjustEdges;
        gCompoundChildShapePairCallback = nullptr;
        gCompoundCompoundChildShapePairCallback = nullptr;
        const Road& road = TheRoad();
        btIndexedMesh part;
        part.m_numTriangles = road.mesh->triangleCount();
        // Bullet reads the indices and vertices in place through these pointers and strides;
        // nothing is copied, so the mesh must neither move nor change while the scene exists.
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(road.mesh->triangles.data());
        part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
        part.m_numVertices = static_cast<int>(road.mesh->vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(road.mesh->vertices.data());
        part.m_vertexStride = sizeof(Vector3);
        roadArrays.addIndexedMesh(part, PHY_INTEGER);
        roadShape = std::make_unique<btBvhTriangleMeshShape>(&roadArrays, true, true);
        // Needs the finished shape, and stores in it a pointer to roadEdges, which AdjustEdges
        // relies on at each contact.
        btGenerateInternalEdgeInfo(roadShape.get(), &roadEdges);
        roadObject.setCollisionShape(roadShape.get());
        // Without the custom material flag Bullet would not call the contact callback for the
        // road.
        roadObject.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        roadObject.setFriction(0.75f);  // × the tyres' 1.2 = the 0.9 our layer averages to
        world.addCollisionObject(&roadObject, kTrackGroup, kCarGroup);

        for (int i = 0; i < cars; ++i) {
            const Slot s = SlotOf(i);
            // The same car as SpawnCar, its parts placed about the centre of mass (0, 0.3, 0).
            auto compound = std::make_unique<btCompoundShape>(false, 5);
            // A Bullet body's origin is its centre of mass, so every part is shifted down by 0.3:
            // the box centre goes from 0.75 to 0.45 and the tyres from 0.4 to 0.1.
            const btVector3 com(0, 0.3f, 0);
            compound->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.75f, 0) - com), &bodyShape);
            for (const btVector3 c : {btVector3(-0.85f, 0.4f, 1.3f), btVector3(0.85f, 0.4f, 1.3f),
                                      btVector3(-0.85f, 0.4f, -1.3f), btVector3(0.85f, 0.4f, -1.3f)})
                compound->addChildShape(btTransform(btQuaternion::getIdentity(), c - com), &tyreShape);
            // The inertia is given outright, equal on all axes, and not worked out from the
            // shapes. There is no motion state, so poses are set and read on the body itself.
            btRigidBody::btRigidBodyConstructionInfo info(kCarMass, nullptr, compound.get(),
                                                          btVector3(kInertia, kInertia, kInertia));
            info.m_friction = 1.2f;
            auto body = std::make_unique<btRigidBody>(info);
            const Vector3 here = road.centre[s.segment];
            Vector3 along = road.centre[s.segment + 1] - here;
            along.y = 0;
            const float yaw = std::atan2(along.x, along.z);
            const btQuaternion q(btVector3(0, 1, 0), yaw);
            const btVector3 right = quatRotate(q, btVector3(1, 0, 0));
            // Adds the centre of mass back, turned with the car, so that the object's position
            // lands 0.05 m above the road in its lane.
            body->setWorldTransform(btTransform(q, Bt(here) + btVector3(0, 0.05f, 0) + right * s.lane + quatRotate(q, com)));
            // A sleeping body would skip work and make the raw side look cheaper.
            body->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(body.get(), kCarGroup, kCarGroup | kTrackGroup);
            // The body keeps only a plain pointer to its shape, so the compound is stored for as
            // long as the body. Moving the unique_ptr leaves the address unchanged.
            compounds.push_back(std::move(compound));
            bodies.push_back(std::move(body));
        }
    }
    ~RawScene() {
        // The world must let go of the objects while they still exist, since the members holding
        // them are destroyed before it.
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(&roadObject);
    }
};

void BM_RawBullet(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0)) + 1;
    RawScene scene(cars);
    std::vector<std::size_t> nearest;
    std::vector<Vector3> poses(static_cast<std::size_t>(cars));  // what a renderer would read each step
    for (int i = 0; i < cars; ++i) nearest.push_back(SlotOf(i).segment);
    int grounded = 0;
    // One step in the order our layer is measured in: every car decides and gets its forces, then
    // the world advances once, then the poses are read.
    auto step = [&] {
        for (int i = 0; i < cars; ++i) {
            btRigidBody& b = *scene.bodies[static_cast<std::size_t>(i)];
            const btTransform& t = b.getWorldTransform();
            const btVector3 up = quatRotate(t.getRotation(), btVector3(0, 1, 0));
            const btVector3 forward = quatRotate(t.getRotation(), btVector3(0, 0, 1));
            // Undoes the centre of mass shift, so Decide and the ray work from the same point as
            // BenchDriver.
            const btVector3 origin = t * btVector3(0, -0.3f, 0);  // the car's object position
            btCollisionWorld::ClosestRayResultCallback ray(origin + up * 0.5f, origin - up);
            // The filter lets the ray hit the road alone; other cars are passed through.
            ray.m_collisionFilterGroup = RawScene::kCarGroup;
            ray.m_collisionFilterMask = RawScene::kTrackGroup;
            scene.world.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
            if (!ray.hasHit()) continue;
            ++grounded;
            const Decision d = Decide(TheRoad(), nearest[static_cast<std::size_t>(i)], Glm(origin), Glm(forward),
                                      Glm(b.getLinearVelocity()), b.getAngularVelocity().y(), SlotOf(i));
            if (d.push) b.applyCentralForce(forward * (kDrive * kCarMass));
            // With the same inertia on every axis, this torque yields exactly the yaw acceleration
            // asked for.
            b.applyTorque(btVector3(0, d.yawAcceleration * kInertia, 0));
        }
        // With 0 as the maximum of substeps, Bullet takes a single step of the length given,
        // without splitting or interpolating.
        scene.world.stepSimulation(kDt, 0, kDt);
        for (int i = 0; i < cars; ++i) poses[static_cast<std::size_t>(i)] = Glm(scene.bodies[static_cast<std::size_t>(i)]->getWorldTransform().getOrigin());
    };
    for (int i = 0; i < kSettleSteps; ++i) step();
    for (auto _ : state) step();
    // Keeps the compiler from dropping the pose copies as unused work.
    benchmark::DoNotOptimize(poses.data());
    state.counters["grounded%"] = 100.0 * grounded / (static_cast<double>(cars) * (kSteps + kSettleSteps));
}

// Interleaved so that a change in machine load hits both sides alike.
BENCHMARK(BM_RawBullet)->Arg(30)->Iterations(kSteps)->Repetitions(5)->Unit(benchmark::kMillisecond);
// The argument leaves out the player, so 30 means 31 cars. The fixed iterations keep the grounded%
// divisor right, and the repetitions are what give the library a median to report.
BENCHMARK(BM_OurLayer)->Arg(30)->Iterations(kSteps)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawBullet)->Arg(100)->Iterations(kSteps)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OurLayer)->Arg(100)->Iterations(kSteps)->Repetitions(5)->Unit(benchmark::kMillisecond);

/// Prints as usual and keeps the medians for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> medians;  // "BM_OurLayer/30" → ms per step
    // Only the median rows are kept. The key is built from the function name and argument alone,
    // without the iteration and repetition suffixes of the full name, so that main can look it up.
    // The time is in the unit the benchmark was registered with, milliseconds.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.aggregate_name == "median") medians[r.run_name.function_name + "/" + r.run_name.args] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* cars : {"30", "100"}) {
        const auto ours = reporter.medians.find(std::string("BM_OurLayer/") + cars);
        const auto raw = reporter.medians.find(std::string("BM_RawBullet/") + cars);
        // A benchmark left out by a command-line filter has no median, so its ratio is skipped.
        if (ours == reporter.medians.end() || raw == reporter.medians.end()) continue;
        std::printf("player + %s cars: our layer %.3f ms, raw Bullet %.3f ms per step, ratio %.2f (goal <= 1.30)\n", cars,
                    ours->second, raw->second, ours->second / raw->second);
    }
    benchmark::Shutdown();
    // The exit code is 0 whatever the ratio; the goal is only printed.
    return 0;
}
