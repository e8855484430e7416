// The layer registry: a project's table, what a reset returns to, and the table's own rules.

#include <ostream>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "platform/Log.h"
#include "platform/StaticState.h"
#include "platform/physics/LayerTable.h"

using namespace physics_test;

namespace {

// Reads one direction of the matrix, bit b of layer a's row, so a test of symmetry has to ask
// again with the arguments swapped.
bool Touch(const LayerTable& t, int a, int b) { return ((t.CollisionRow(a) >> b) & 1u) != 0; }

TEST(LayerTableTest, AFreshTableHoldsTheEngineLayersAndEveryPairTouches) {
    const LayerTable t;
    const std::vector<std::pair<int, std::string>> named = {
        {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}};
    // Walks every index and not just the five named ones: an index missing from the list, such as
    // 3, must give an empty name, so a stray built-in name fails too.
    for (int layer = 0; layer < kLayerCount; ++layer) {
        std::string expected;
        for (const auto& [index, name] : named)
            if (index == layer) expected = name;
        EXPECT_EQ(t.NameOf(layer), expected) << "layer " << layer;
        EXPECT_EQ(t.CollisionRow(layer), 0xffffffffu) << "layer " << layer;
    }
    EXPECT_EQ(t.Find("Ignore Raycast"), LayerMask::kIgnoreRaycastLayer);
}

TEST(LayerTableTest, CollideOnlyWithCutsTheLayerFromAllButTheListedOnesBothWays) {
    LayerTable t;
    // The mask leaves out 9 itself, so the loop also expects layer 9 not to touch its own kind; at
    // other == 9 both checks read the same bit.
    t.CollideOnlyWith(9, LayerMask::Of(14) | LayerMask::Of(3));
    for (int other = 0; other < kLayerCount; ++other) {
        const bool listed = other == 14 || other == 3;
        EXPECT_EQ(Touch(t, 9, other), listed) << "9 and " << other;
        EXPECT_EQ(Touch(t, other, 9), listed) << other << " and 9";
    }
    EXPECT_TRUE(Touch(t, 14, 3)) << "pairs without layer 9 are left alone";
    // The diagonal entry can be switched back on by itself after the cut, which is how a layer is
    // made to touch its own kind again.
    t.SetCollision(9, 9, true);
    EXPECT_TRUE(Touch(t, 9, 9));
}

// One rejected call to Name, made on a table where layer 8 is already "Body"; "IndexTaken" and
// "NameTaken" clash with that entry, the others fail on a table without it as well.
struct BadName {
    const char* name;
    int layer;
    std::string layerName;
};
void PrintTo(const BadName& c, std::ostream* os) { *os << c.name; }
class LayerTableNames : public ::testing::TestWithParam<BadName> {};

TEST_P(LayerTableNames, ABadNameIsAnErrorAndChangesNothing) {
    const BadName& c = GetParam();
    LayerTable t;
    t.Name(8, "Body");
    const LayerTable before = t;
    // Capturing starts after the valid naming of layer 8, so the single error counted belongs to
    // the bad call alone.
    LogCapture log;
    t.Name(c.layer, c.layerName);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(t == before);
}

INSTANTIATE_TEST_SUITE_P(Table, LayerTableNames,
                         ::testing::Values(BadName{"IndexTaken", 8, "Other"}, BadName{"NameTaken", 9, "Body"},
                                           BadName{"BuiltInIndex", 0, "Floor"},
                                           BadName{"Negative", -1, "Floor"},
                                           BadName{"PastTheLast", kLayerCount, "Floor"},
                                           BadName{"Empty", 9, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProjectTable, AResetReturnsToTheInstalledTableNotToTheEngineDefaults) {
    UseTestLayers();
    const int scenery = LayerMask::NameToLayer("Scenery"), ghost = LayerMask::NameToLayer("Ghost");
    // An unknown name gives -1, so without this check the comparison after the reset could pass as
    // -1 == -1.
    ASSERT_GE(scenery, 0);
    // The added layer, the ignored pair and the query flag are three separate changes made on top
    // of the installed table; the reset has to undo all three while keeping "Scenery" at its
    // index.
    ASSERT_TRUE(LayerMask::DefineLayer(20, "Added"));
    Physics::IgnoreLayerCollision(scenery, ghost);
    Physics::SetQueriesHitTriggers(false);

    ResetStaticState();
    EXPECT_EQ(LayerMask::NameToLayer("Scenery"), scenery);
    EXPECT_EQ(LayerMask::NameToLayer("Added"), -1);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(scenery, ghost));
    EXPECT_TRUE(Physics::queriesHitTriggers());
}

TEST(ProjectTable, InstallingATableReplacesNamesAndMatrixAndIsWhatLaterResetsKeep) {
    UseTestLayers();
    LayerTable other;
    // "Ghost" moves to 20 with an empty mask, so it touches nothing; the ignored pair 3 and 20
    // checked after the reset shows that the matrix was kept along with the names.
    other.Name(3, "Floor").Name(20, "Ghost").CollideOnlyWith(20, LayerMask::Nothing());
    LayerMask::SetProjectTable(other);
    EXPECT_EQ(LayerMask::NameToLayer("Scenery"), -1) << "names of the old table are gone";
    EXPECT_EQ(LayerMask::NameToLayer("Ghost"), 20);
    ResetStaticState();
    EXPECT_EQ(LayerMask::LayerToName(3), "Floor");
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(3, 20));
}

using ProjectTableInAWorld = PhysicsFixture;

TEST_F(ProjectTableInAWorld, ANewMatrixTakesHoldOnContactsAlreadyResting) {
    const int floorLayer = LayerMask::NameToLayer("Scenery"), ballLayer = LayerMask::NameToLayer("Ghost");
    StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10}, floorLayer);
    Rigidbody* ball = DynamicSphere("Ball", {0, 0.5f, 0}, 0.5f, 1.0f, ballLayer);
    Steps(StepsFor(0.5f));
    // The floor's top is at y = 0 (centre -0.5, height 1), so a ball of radius 0.5 rests with its
    // centre at 0.5. This proves the contact exists before the matrix changes.
    ASSERT_NEAR(ball->transform().position().y, 0.5f, 0.03f);

    LayerTable apart = TestLayers();
    apart.SetCollision(floorLayer, ballLayer, false);
    LayerMask::SetProjectTable(apart);
    Steps(StepsFor(0.5f));
    // A centre below -0.5 puts the whole ball under the floor's top, which it can reach only by
    // falling through.
    EXPECT_LT(ball->transform().position().y, -0.5f);
}

}  // namespace
