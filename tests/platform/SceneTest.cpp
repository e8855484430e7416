/*
 * Exercises scene loading and unloading in a test world that moves on only when a test steps its
 * frames. Three scenes are registered before each test, and building one creates a root object
 * whose recorder writes to a journal shared by them all. A test requests loads or unloads, steps
 * frames, then checks the operation, the list of loaded scenes or the journal.
 */
#include "Journal.h"
#include "platform/Time.h"
#include "support/EngineWorldFixture.h"

using namespace engine;
using testing_support::Journal;
using testing_support::Recorder;
using Strings = std::vector<std::string>;

namespace {

class SceneTest : public testing_support::EngineWorldFixture {
protected:
    void SetUp() override {
        EngineWorldFixture::SetUp();
        for (const char* name : {"Menu", "Race", "Popup"}) {
            // The builder runs long after this loop, so name is captured by value; it points at a
            // string literal and stays valid. It also uses the fixture through this, so it must
            // not run once the fixture is gone.
            SceneManager::RegisterScene(name, [this, name](Scene&) {
                GameObject::Create(std::string(name) + "Root")->AddComponent<Recorder>(j, name);
            });
        }
    }
    // Names come in the manager's index order, so comparing the list checks load order too. The
    // persistent scene is not in it.
    std::vector<std::string> LoadedNames() const {
        std::vector<std::string> out;
        for (int i = 0; i < SceneManager::sceneCount(); ++i) out.push_back(SceneManager::GetSceneAt(i)->name());
        return out;
    }
    Journal j;
};

TEST_F(SceneTest, AsyncLoadHappensInALaterFrame) {
    auto op = SceneManager::LoadSceneAsync("Menu");
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetSceneByName("Menu"), nullptr);
    Frames(1);
    EXPECT_TRUE(op->isDone());
    ASSERT_NE(op->scene(), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Menu");
    EXPECT_EQ(LoadedNames(), (Strings{"Menu"}));
    EXPECT_EQ(j.Only("Awake"), (Strings{"Awake:Menu"}));
}

TEST_F(SceneTest, AdditiveLoadUnloadAndActiveScene) {
    SceneManager::LoadScene("Menu");
    SceneManager::LoadSceneAsync("Popup", LoadSceneMode::Additive);
    Frames(1);
    EXPECT_EQ(LoadedNames(), (Strings{"Menu", "Popup"}));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Menu") << "additive loads do not change the active scene";

    Scene* popup = SceneManager::GetSceneByName("Popup");
    ASSERT_TRUE(SceneManager::SetActiveScene(*popup));
    EXPECT_EQ(SceneManager::GetActiveScene(), popup);
    // New objects go into the active scene, so this one belongs to Popup and goes away with it.
    GameObject* made = GameObject::Create("MadeWhilePopupActive");
    EXPECT_EQ(&made->scene(), popup);

    Ref<Scene> popupRef(popup);
    // Drops the entries from loading, so the whole journal can be compared with what unloading
    // alone writes.
    j.Clear();
    auto op = SceneManager::UnloadSceneAsync("Popup");
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(popupRef);
    EXPECT_EQ(j.entries, (Strings{"OnDisable:Popup", "OnDestroy:Popup"}));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Menu");
}

TEST_F(SceneTest, SingleLoadUnloadsOthersButKeepsDontDestroyOnLoad) {
    SceneManager::LoadScene("Menu");
    GameObject* keeper = GameObject::Create("Keeper");
    // Moves the object out of Menu into the persistent scene, which a single load leaves alone.
    DontDestroyOnLoad(*keeper);
    Ref<GameObject> keeperRef(keeper);
    Ref<GameObject> menuRoot(world->Find("MenuRoot"));
    ASSERT_TRUE(menuRoot);

    SceneManager::LoadSceneAsync("Race");
    Frames(1);
    EXPECT_FALSE(menuRoot);
    EXPECT_TRUE(keeperRef);
    EXPECT_EQ(&keeperRef->scene(), &SceneManager::PersistentScene());
    EXPECT_EQ(LoadedNames(), (Strings{"Race"}));
}

TEST_F(SceneTest, HeldActivationWaitsAtNinetyPercentAndHoldsTheQueue) {
    auto race = SceneManager::LoadSceneAsync("Race");
    // Race stops at 0.9 until this is set back to true. Popup is queued behind it and waits as
    // well, though its own activation was never held.
    race->allowSceneActivation = false;
    auto popup = SceneManager::LoadSceneAsync("Popup", LoadSceneMode::Additive);
    Frames(3);
    EXPECT_FLOAT_EQ(race->progress(), 0.9f);
    EXPECT_FALSE(race->isDone());
    EXPECT_FALSE(popup->isDone());
    race->allowSceneActivation = true;
    // One frame is enough for both. Race has to go first: it is a single load and would otherwise
    // unload Popup.
    Frames(1);
    EXPECT_TRUE(race->isDone());
    EXPECT_TRUE(popup->isDone());
    EXPECT_EQ(LoadedNames(), (Strings{"Race", "Popup"}));
}

TEST_F(SceneTest, HigherPriorityLoadsFirst) {
    auto menu = SceneManager::LoadSceneAsync("Menu", LoadSceneMode::Additive);
    auto popup = SceneManager::LoadSceneAsync("Popup", LoadSceneMode::Additive);
    // Set after both requests were queued and still honoured, because the next load is chosen when
    // the frame runs, not when it is requested.
    popup->priority = 5;
    Strings order;
    SceneManager::sceneLoaded().Add([&](Scene& s, LoadSceneMode) { order.push_back(s.name()); });
    Frames(1);
    EXPECT_EQ(order, (Strings{"Popup", "Menu"}));
}

TEST_F(SceneTest, UnknownSceneFailsWithAnError) {
    auto op = SceneManager::LoadSceneAsync("Nowhere");
    // An unknown name fails at once, with no frame stepped. The operation counts as done, so
    // isDone alone does not mean success.
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Nowhere"));
}

TEST_F(SceneTest, TimeSinceLevelLoadRestartsOnSingleLoad) {
    Seconds(1.0f);
    SceneManager::LoadSceneAsync("Menu");
    Frames(1);
    EXPECT_LT(Time::timeSinceLevelLoad(), 0.02f);
    Seconds(0.5f);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.5f, 0.02f);
    SceneManager::LoadSceneAsync("Popup", LoadSceneMode::Additive);
    Frames(1);
    // An additive load leaves the clock running: about 0.5 s plus one frame, where a restart would
    // read near zero.
    EXPECT_GT(Time::timeSinceLevelLoad(), 0.5f);
}

TEST_F(SceneTest, LoadRequestedWhileLoadingWaitsForTheNextFrame) {
    SceneManager::RegisterScene("Chain", [](Scene&) { SceneManager::LoadSceneAsync("Popup", LoadSceneMode::Additive); });
    SceneManager::LoadSceneAsync("Chain");
    // Popup is requested from inside Chain's builder, so it misses this frame's batch. Loads
    // queued before a frame, by contrast, can all finish in it.
    Frames(1);
    EXPECT_EQ(LoadedNames(), (Strings{"Chain"}));
    Frames(1);
    EXPECT_EQ(LoadedNames(), (Strings{"Chain", "Popup"}));
}

}  // namespace
