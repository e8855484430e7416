#include "platform/StateHash.h"
#include "platform/Template.h"
#include "platform/math/Random.h"
#include "support/EngineWorldFixture.h"

using namespace engine;

namespace {

// Moves by a random step every fixed step and spawns a copy of itself now and then, so both the
// generator and the object list feed the hash.
class Wanderer : public Behaviour {
protected:
    void FixedUpdate() override {
        transform().SetPosition(transform().position() + Random::insideUnitSphere() * 0.1f);
        transform().Rotate({0, Random::Range(-5.0f, 5.0f), 0});
        if (Random::Range(0, 50) == 0 && World::Current().GameObjectCount() < 50)
            GameObject::Create("Child")->AddComponent<Wanderer>();
    }
};

std::uint64_t SimulateAndHash(std::uint64_t seed, float frameDt) {
    ResetStaticState();
    World world;
    Random::InitState(seed);
    for (int i = 0; i < 5; ++i) GameObject::Create("W" + std::to_string(i))->AddComponent<Wanderer>();
    world.RunSeconds(10.0f, frameDt);
    return HashWorldState(world);
}

TEST(Determinism, SameSeedSameState) {
    EXPECT_EQ(SimulateAndHash(11, 1.0f / 60), SimulateAndHash(11, 1.0f / 60));
    EXPECT_NE(SimulateAndHash(11, 1.0f / 60), SimulateAndHash(12, 1.0f / 60));
}

TEST(Determinism, FixedStepWorkDoesNotDependOnTheFrameRate) {
    // All movement is in FixedUpdate, so 30 and 120 frames per second reach the same state.
    EXPECT_EQ(SimulateAndHash(5, 1.0f / 30), SimulateAndHash(5, 1.0f / 120));
}

}  // namespace
