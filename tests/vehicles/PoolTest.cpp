// Object pools: growth steps, which copy is handed out, and the global pool's configuration.

#include <gtest/gtest.h>

#include "session/GlobalObjectPool.h"
#include "session/ReturnToPoolAfter.h"
#include "support/WorldFixture.h"

using namespace OrvaneRumblow;

namespace {

// Exercises a bare ObjectPool and the GlobalObjectPool component, judging them by the copies they
// hand out, their counts and the captured error log. The growth suite drains one pool and then
// asks once more. The GlobalPool suite builds its component through MakePool, then acquires and
// returns copies by PoolID, sometimes on purpose under an id that does not fit. Effects carrying
// ReturnToPoolAfter go back by themselves as the fixture's clock advances. CountLines compares
// whole error messages, so rewording a logged message changes the counts expected here.
int CountLines(const engine::LogCapture& log, const std::string& text) {
    int n = 0;
    for (const auto& m : log.Messages(engine::LogLevel::Error)) n += m == text;
    return n;
}

engine::Template Plain(const std::string& name) { return engine::Template(name, [](engine::GameObject&) {}); }

// size is the starting count and grows is how many copies one request beyond it adds. The rows fit
// a tenth of the size with the fraction dropped, but at least two: 29 gives 2, 49 gives 4 and 0
// gives 2.
struct GrowthCase {
    const char* name;
    int size;
    int grows;
};
void PrintTo(const GrowthCase& c, std::ostream* os) { *os << c.name; }
class PoolGrowth : public testing_support::WorldFixture, public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(PoolGrowth, AFullPoolGrowsAndHandsOutItsNewestCopy) {
    const GrowthCase& c = GetParam();
    ObjectPool pool;
    pool.InitializePool(Plain("Ball"), c.size);
    ASSERT_TRUE(pool.Initialized());
    // Nothing is given back, so after size requests no copy is free and the next request has to
    // grow the pool. With size 0 the loop does not run and the extra request is the first one.
    for (int i = 0; i < c.size; ++i) ASSERT_NE(pool.AcquireObject(), nullptr);
    ASSERT_EQ(pool.Count(), c.size) << "no growth while copies are free";
    engine::GameObject* extra = pool.AcquireObject();
    EXPECT_EQ(pool.Count(), c.size + c.grows);
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(extra->activeSelf());
    auto* parent = extra->transform().parent();
    ASSERT_NE(parent, nullptr);
    // Relies on new copies being appended under the pool's parent, so that the last child is the
    // newest one.
    EXPECT_EQ(parent->children().back(), &extra->transform()) << "the last copy created";
    EXPECT_EQ(parent->gameObject().name(), "ObjectPool - Ball");
}

INSTANTIATE_TEST_SUITE_P(Table, PoolGrowth,
                         ::testing::Values(GrowthCase{"TwentyNineGrowsByTwo", 29, 2},
                                           GrowthCase{"ThirtyGrowsByThree", 30, 3},
                                           GrowthCase{"FortyNineGrowsByFour", 49, 4},
                                           GrowthCase{"HundredGrowsByTen", 100, 10},
                                           GrowthCase{"EmptyGrowsByTwo", 0, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

class GlobalPool : public testing_support::WorldFixture {
protected:
    // The entries are assigned before EndBuild, while the object is still being built. The pools
    // exist once this returns: the tests acquire copies and read setup errors straight after the
    // call.
    GlobalObjectPool* MakePool(std::vector<PoolInfo> infos) {
        world->BeginBuild();
        auto* obj = engine::GameObject::Create("Pools");
        auto* pool = obj->AddComponent<GlobalObjectPool>();
        pool->_poolInfos = std::move(infos);
        world->EndBuild();
        return pool;
    }
};

TEST_F(GlobalPool, ACopyGivenBackUnderAnotherIdIsHandedOutAgainByItsOwnPool) {
    GlobalObjectPool* pools =
        MakePool({{PoolID::EnemyCarSpiky, Plain("Spiky"), 2, {}}, {PoolID::EnemyCarNull, Plain("Null"), 1, {}}});
    engine::GameObject* a = pools->AcquireObject(PoolID::EnemyCarSpiky);
    engine::GameObject* b = pools->AcquireObject(PoolID::EnemyCarSpiky);
    // The id is wrong on purpose, but it does name an existing pool. The copy must still go home
    // to the pool that made it.
    pools->ReturnObject(PoolID::EnemyCarNull, *a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pools->AcquireObject(PoolID::EnemyCarSpiky), a);
    EXPECT_NE(a, b);
    // Had the copy been filed under EnemyCarNull, the Spiky pool would have had none free and
    // would have grown past 2.
    EXPECT_EQ(pools->Pool(PoolID::EnemyCarSpiky).Count(), 2);
    EXPECT_EQ(a->transform().parent()->gameObject().name(), "EnemyCarSpiky");
}

TEST_F(GlobalPool, DuplicatesAndMissingIdsAreLoggedAndUnknownIdsHandBackNothing) {
    GlobalObjectPool* pools =
        MakePool({{PoolID::HealthBar, Plain("Bar"), 1, {}}, {PoolID::HealthBar, Plain("Other"), 4, {}}});
    EXPECT_EQ(CountLines(log, "Duplicate object pool in GlobalObjectPool for HealthBar"), 1);
    EXPECT_EQ(pools->Pool(PoolID::HealthBar).Count(), 1) << "the first entry is kept";
    EXPECT_EQ(CountLines(log, "No objectpool created for EnemyCopter. You need to add an entry for it in _poolInfos, or "
                        "remove if from the Enum"),
              1);
    EXPECT_EQ(CountLines(log, "No objectpool created for HealthBar. You need to add an entry for it in _poolInfos, or "
                        "remove if from the Enum"),
              0);
    // A missing pool is a configuration fault the stage plays on through, each time said.
    EXPECT_EQ(pools->AcquireObject(PoolID::DamageText), nullptr);
    EXPECT_EQ(CountLines(
                  log, "GlobalObjectPool.AcquireObject(): no object pool for DamageText; nothing handed out"),
              1);
    engine::GameObject* bar = pools->AcquireObject(PoolID::HealthBar);
    ASSERT_NE(bar, nullptr);
    // Unlike a wrong id that has a pool, DamageText has none at all, so the return is refused and
    // logged instead of being redirected.
    pools->ReturnObject(PoolID::DamageText, *bar);
    EXPECT_EQ(
        CountLines(
            log,
            "GlobalObjectPool.ReturnObject(): no object pool for DamageText; Bar(Clone) is not given back"),
        1);
    EXPECT_TRUE(bar->activeSelf()) << "a failed give-back leaves the copy in use";
}

TEST_F(GlobalPool, ReturnToPoolAfterGivesBackAfterItsTimeEachActivation) {
    engine::Template fx("Boom", [](engine::GameObject& root) {
        auto* r = root.AddComponent<ReturnToPoolAfter>();
        r->_timer = 0.5f;
        r->_pool = PoolID::CarExplosionSmall;
    });
    GlobalObjectPool* pools = MakePool({{PoolID::CarExplosionSmall, fx, 1, {}}});
    // The pool holds one copy, so the second round reuses the first round's object. If its elapsed
    // time were carried over, it would go back before the 0.4 s check.
    for (int round = 0; round < 2; ++round) {
        engine::GameObject* boom = pools->AcquireObject(PoolID::CarExplosionSmall);
        Seconds(0.4f);
        EXPECT_TRUE(boom->activeSelf()) << round;
        // Brings the total to 0.6 s, just past the 0.5 s timer.
        Seconds(0.2f);
        EXPECT_FALSE(boom->activeSelf()) << round;
    }
    EXPECT_EQ(pools->Pool(PoolID::CarExplosionSmall).Count(), 1);
}

TEST_F(GlobalPool, AnEffectNamingAPoolThatIsMissingStaysOutAndTheFaultIsLogged) {
    engine::Template fx("Boom", [](engine::GameObject& root) {
        auto* r = root.AddComponent<ReturnToPoolAfter>();
        r->_timer = 0.5f;
        r->_pool = PoolID::CopterExplosion;  // not among the scene's pools
    });
    GlobalObjectPool* pools = MakePool({{PoolID::CarExplosionSmall, fx, 1, {}}});
    engine::GameObject* boom = pools->AcquireObject(PoolID::CarExplosionSmall);
    ASSERT_NE(boom, nullptr);
    Seconds(0.6f);
    EXPECT_TRUE(boom->activeSelf());
    // Exactly one line after 0.6 s also shows that the failed return is not repeated on each later
    // frame.
    EXPECT_EQ(CountLines(log,
                         "GlobalObjectPool.ReturnObject(): no object pool for CopterExplosion; Boom(Clone) "
                         "is not given back"),
              1);
}

}  // namespace
