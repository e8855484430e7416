/*
 * Checks the lifetime rules of the generic singleton with a small component that counts its own
 * callbacks: creation on first request, one survivor across scene loads, discovery of an instance
 * that is not yet awake, and replacement after destruction. The counters are static and shared by
 * the tests, so the fixture zeroes them before each one. It also registers a scene whose builder
 * places a component with value 7.
 */
#include "common/GenericSingleton.h"
#include "platform/SceneManager.h"
#include "support/WorldFixture.h"

using namespace engine;
using OrvaneRumblow::GenericSingleton;

namespace {

class TestManager : public GenericSingleton<TestManager> {
public:
    static inline int initializeCalls = 0;
    static inline int onAwakeCalls = 0;
    static inline int enables = 0;
    // Tells a placed component from one made on demand: the tests place 7 or 3, while a created
    // one keeps 0.
    int value = 0;

protected:
    void Initialize() override { ++initializeCalls; }
    void OnAwake() override { ++onAwakeCalls; }
    void OnEnable() override { ++enables; }
};

class SingletonTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        TestManager::initializeCalls = TestManager::onAwakeCalls = TestManager::enables = 0;
        SceneManager::RegisterScene("WithManager", [](Scene&) {
            GameObject::Create("Placed")->AddComponent<TestManager>()->value = 7;
        });
    }
};

TEST_F(SingletonTest, InstanceIsCreatedOnDemandNamedAfterTheType) {
    EXPECT_FALSE(TestManager::HasInstance());
    TestManager& a = TestManager::Instance();
    EXPECT_EQ(a.gameObject().name(), "TestManager");
    EXPECT_EQ(&TestManager::Instance(), &a);
    EXPECT_EQ(TestManager::initializeCalls, 1);
    EXPECT_EQ(TestManager::onAwakeCalls, 1);
    EXPECT_EQ(&a.gameObject().scene(), &SceneManager::PersistentScene());
}

TEST_F(SingletonTest, FirstInstanceWinsAndLaterCopiesRemoveThemselves) {
    SceneManager::LoadScene("WithManager");
    TestManager& first = TestManager::Instance();
    EXPECT_EQ(first.value, 7);
    Ref<TestManager> firstRef(&first);

    // Loading the scene again brings a second copy; it must leave at once and quietly.
    SceneManager::LoadScene("WithManager");
    // One frame passes before counting, so a removal put off to the end of the frame is complete
    // too.
    Frames(1);
    EXPECT_TRUE(firstRef) << "the first instance survives the scene change";
    EXPECT_EQ(&TestManager::Instance(), firstRef.Get());
    EXPECT_EQ(FindObjectsOfType<TestManager>().size(), 1u);
    EXPECT_EQ(TestManager::initializeCalls, 1);
    EXPECT_EQ(TestManager::enables, 1) << "the duplicate never enables";
}

TEST_F(SingletonTest, InstanceFindsOneAlreadyInTheScene) {
    // Until EndBuild() the added component has not had its Awake, so Instance() has to find it in
    // the world. The value 3 proves the find, since a newly created one would hold 0.
    World::Current().BeginBuild();
    GameObject::Create("Early")->AddComponent<TestManager>()->value = 3;
    EXPECT_EQ(TestManager::Instance().value, 3) << "found before its Awake ran";
    World::Current().EndBuild();
    EXPECT_EQ(FindObjectsOfType<TestManager>().size(), 1u);
}

TEST_F(SingletonTest, DestroyedInstanceIsReplacedOnNextAsk) {
    TestManager& a = TestManager::Instance();
    Destroy(&a.gameObject());
    Frames(1);
    EXPECT_FALSE(TestManager::HasInstance());
    TestManager& b = TestManager::Instance();
    // The replacement is a new object and runs Initialize again, so the count goes from 1 to 2.
    EXPECT_EQ(TestManager::initializeCalls, 2);
    EXPECT_TRUE(b.gameObject().activeInHierarchy());
}

}  // namespace
