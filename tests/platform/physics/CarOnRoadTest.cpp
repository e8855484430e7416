#include "RoadScene.h"

#include "PhysicsTestSupport.h"
#include "platform/StateHash.h"
#include "platform/StaticState.h"

using namespace physics_test;

namespace {

struct RoadCase {
    const char* name;
    int pieces;      // road meshes merged into the one collider
    float maxSpeed;  // m/s
};
void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }
class CarOnRoad : public PhysicsFixture, public ::testing::WithParamInterface<RoadCase> {};

// Four rigid tyre spheres sliding over 20,000 triangles at speed cross a triangle edge every few
// steps; without smoothed internal edges they catch the seams, bounce and flip the car.
TEST_P(CarOnRoad, StaysUprightAndOnTheRoadForThirtySeconds) {
    const RoadCase& c = GetParam();
    const Road road = MakeRoad(1000, 10, c.pieces);
    ASSERT_EQ(road.mesh->triangleCount(), 20000);
    SpawnRoad(road);
    CarParts car = SpawnCar(road, 5);
    auto* driver = car.root->AddComponent<RoadDriver>();
    driver->road = &road;
    driver->maxSpeed = c.maxSpeed;
    Steps(StepsFor(30));

    EXPECT_GT(driver->minUp, 0.85f) << "never tipped past about 30 degrees";
    EXPECT_LT(driver->maxOffset, road.width / 2 - 1.5f) << "wheels stayed on the road";
    EXPECT_GE(driver->groundedSteps, driver->steps * 97 / 100) << "on the ground nearly all the time";
    EXPECT_GT(static_cast<float>(driver->nearest) * road.segmentLength, 0.6f * c.maxSpeed * 30) << "and it got somewhere";
}

INSTANTIATE_TEST_SUITE_P(Table, CarOnRoad,
                         ::testing::Values(RoadCase{"OneMesh", 1, 16.0f}, RoadCase{"MergedFromPieces", 8, 20.0f},
                                           RoadCase{"Fast", 1, 24.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- determinism

/// Three cars on the road, close enough to bump, for ten seconds, in a world of their own.
std::uint64_t RunRace(float firstCarBias) {
    engine::ResetStaticState();
    std::uint64_t hash = 0;
    {
        const Road road = MakeRoad();
        World w;
        SpawnRoad(road);
        std::vector<Rigidbody*> bodies;
        const float biases[] = {firstCarBias, -0.4f, 0.3f};
        for (int i = 0; i < 3; ++i) {
            CarParts car = SpawnCar(road, 5 + static_cast<std::size_t>(i) * 5, "Car" + std::to_string(i));
            auto* d = car.root->AddComponent<RoadDriver>();
            d->road = &road;
            d->steerBias = biases[i];
            d->maxSpeed = 14.0f + 2.0f * static_cast<float>(i);
            bodies.push_back(car.body);
        }
        w.RunFrames(500, 0.02f);
        StateHasher h;
        h.Add(HashWorldState(w));
        for (Rigidbody* rb : bodies) {
            h.Add(rb->velocity());
            h.Add(rb->angularVelocity());
        }
        hash = h.value();
    }
    engine::ResetStaticState();
    return hash;
}

using Determinism = PhysicsFixture;

TEST_F(Determinism, SameInputsGiveTheSameState) {
    const std::uint64_t first = RunRace(0.2f);
    EXPECT_EQ(RunRace(0.2f), first);
    EXPECT_NE(RunRace(0.21f), first) << "the hash does see the cars";
}

}  // namespace
