/*
 * Checks the order in which the engine calls component hooks as objects are built, switched on and
 * off, reparented and destroyed. Recorder components write each hook into a Journal. The table
 * cases share one path: a setup step, a cleared journal, one action and one frame, after which the
 * whole journal must equal the expected list. The LifecycleRules tests cover what such a list
 * can't show, such as lookups during Awake, references to destroyed objects, delays and refused
 * parenting. Clearing the journal at the right moment matters throughout, since hooks left over
 * from the setup would fail the comparison.
 */
#include <functional>

#include "Journal.h"
#include "platform/Template.h"
#include "support/EngineWorldFixture.h"

using namespace engine;
using testing_support::Journal;
using testing_support::Recorder;
using Strings = std::vector<std::string>;

namespace {

// Root "P" with components P1, P2 and a child "C" with component C1.
Template Family(Journal& j, bool childActive = true) {
    // The journal is captured by reference, so it has to outlive the template. childActive is
    // captured by value because the parameter is gone once Family returns.
    return Template("Family", [&j, childActive](GameObject& root) {
        root.AddComponent<Recorder>(j, "P1");
        root.AddComponent<Recorder>(j, "P2");
        GameObject* child = GameObject::Create("C", &root.transform());
        child->AddComponent<Recorder>(j, "C1");
        // The switch comes after C1 was added, yet with childActive false C1 gets no Awake: hooks
        // are held until the build closes, and by then the child is inactive.
        child->SetActive(childActive);
    });
}

struct LifecycleCase {
    const char* name;
    // Sets things up (untracked), then the journal is cleared and `act` runs, then one frame.
    std::function<void(Journal&, GameObject*&)> setup;
    // Receives the pointer that setup stored. It is null for cases whose setup is Nothing, so
    // their actions must not use it.
    std::function<void(Journal&, GameObject*)> act;
    Strings expected;
};

void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.name; }

// The journal outlives the world: teardown still writes OnDisable/OnDestroy into it.
class JournalFixture : public testing_support::EngineWorldFixture {
protected:
    Journal j;
};

class LifecycleTest : public JournalFixture, public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(LifecycleTest, HooksRunInOrder) {
    const LifecycleCase& c = GetParam();
    GameObject* obj = nullptr;
    c.setup(j, obj);
    j.Clear();
    c.act(j, obj);
    // Start runs during a frame and destruction finishes at its end, so without this frame neither
    // would appear. The recorders here leave perFrame false, which keeps update entries out of the
    // list.
    Frames(1);
    EXPECT_EQ(j.entries, c.expected);
}

auto SpawnFamily = [](Journal& j, GameObject*& obj) { obj = Instantiate(Family(j)); };
// Runs one frame after spawning so that each Start has already been spent. A case built on this
// expects no Start entries unless its action adds a component.
auto SpawnAndStart = [](Journal& j, GameObject*& obj) {
    obj = Instantiate(Family(j));
    World::Current().Frame(1.0f / 60);
};
auto Nothing = [](Journal&, GameObject*&) {};

INSTANTIATE_TEST_SUITE_P(
    Table, LifecycleTest,
    ::testing::Values(
        LifecycleCase{"BuildWakesWholeHierarchyThenEnables", Nothing,
                      [](Journal& j, GameObject*) { Instantiate(Family(j)); },
                      {"Awake:P1", "Awake:P2", "Awake:C1", "OnEnable:P1", "OnEnable:P2", "OnEnable:C1", "Start:P1",
                       "Start:P2", "Start:C1"}},
        LifecycleCase{"InactiveChildSleepsUntilActivated", Nothing,
                      [](Journal& j, GameObject*) { Instantiate(Family(j, false)); },
                      {"Awake:P1", "Awake:P2", "OnEnable:P1", "OnEnable:P2", "Start:P1", "Start:P2"}},
        LifecycleCase{"ActivatingSleepingChildWakesIt",
                      [](Journal& j, GameObject*& o) {
                          // The root's components wake and start here, before the journal is
                          // cleared, which leaves only C1's hooks for the action to cause.
                          o = Instantiate(Family(j, false));
                          World::Current().Frame(1.0f / 60);
                      },
                      [](Journal&, GameObject* o) { o->transform().GetChild(0)->gameObject().SetActive(true); },
                      {"Awake:C1", "OnEnable:C1", "Start:C1"}},
        LifecycleCase{"DeactivateDisablesAllOnce", SpawnAndStart, [](Journal&, GameObject* o) { o->SetActive(false); },
                      {"OnDisable:P1", "OnDisable:P2", "OnDisable:C1"}},
        LifecycleCase{"ReactivateEnablesWithoutAwakeOrStart",
                      [](Journal& j, GameObject*& o) {
                          SpawnAndStart(j, o);
                          // The OnDisable entries from this call are cleared with the rest of the
                          // setup, and the list then shows that switching back on gives OnEnable
                          // alone.
                          o->SetActive(false);
                      },
                      [](Journal&, GameObject* o) { o->SetActive(true); },
                      {"OnEnable:P1", "OnEnable:P2", "OnEnable:C1"}},
        LifecycleCase{"DestroyDisablesThenDestroysAtEndOfFrame", SpawnAndStart,
                      [](Journal&, GameObject* o) { Destroy(o); },
                      {"OnDisable:P1", "OnDisable:P2", "OnDisable:C1", "OnDestroy:P1", "OnDestroy:P2", "OnDestroy:C1"}},
        LifecycleCase{"DestroyInactiveSkipsOnDisable",
                      [](Journal& j, GameObject*& o) {
                          SpawnAndStart(j, o);
                          // The components have had their OnDisable by now, so the later
                          // destruction must add only OnDestroy.
                          o->SetActive(false);
                      },
                      [](Journal&, GameObject* o) { Destroy(o); },
                      {"OnDestroy:P1", "OnDestroy:P2", "OnDestroy:C1"}},
        LifecycleCase{"DestroyNeverAwokenCallsNothing", Nothing,
                      [](Journal& j, GameObject*) {
                          GameObject* o = Instantiate(Family(j, false));
                          Destroy(&o->transform().GetChild(0)->gameObject());
                          // Drops the Awake and OnEnable entries of P1 and P2, whose Start still
                          // comes in the following frame. C1 never had an Awake, so its
                          // destruction must leave no OnDestroy.
                          j.Clear();
                      },
                      {"Start:P1", "Start:P2"}},
        LifecycleCase{"DisableComponentOnlyTouchesIt", SpawnAndStart,
                      [](Journal&, GameObject* o) { o->GetComponents<Recorder>()[1]->SetEnabled(false); },
                      {"OnDisable:P2"}},
        LifecycleCase{"AddComponentToActiveObjectWakesAtOnce", SpawnAndStart,
                      [](Journal& j, GameObject* o) { o->AddComponent<Recorder>(j, "N"); },
                      {"Awake:N", "OnEnable:N", "Start:N"}},
        LifecycleCase{"AddComponentToInactiveObjectWaits",
                      [](Journal& j, GameObject*& o) {
                          SpawnAndStart(j, o);
                          // With the object inactive, the new component must stay silent even
                          // through the frame that follows, hence the empty list.
                          o->SetActive(false);
                      },
                      [](Journal& j, GameObject* o) { o->AddComponent<Recorder>(j, "N"); }, {}},
        LifecycleCase{"DisabledComponentAwakesButDoesNotStart", Nothing,
                      [](Journal& j, GameObject*) {
                          // The explicit build holds back Awake until the component has been
                          // disabled. Without it, adding to an active object wakes and enables at
                          // once, and OnEnable:D would be recorded.
                          World::Current().BeginBuild();
                          GameObject* o = GameObject::Create("Y");
                          o->AddComponent<Recorder>(j, "D")->SetEnabled(false);
                          World::Current().EndBuild();
                      },
                      {"Awake:D"}}),
    [](const ::testing::TestParamInfo<LifecycleCase>& info) { return std::string(info.param.name); });

using LifecycleRules = JournalFixture;

class SiblingFinder : public Behaviour {
public:
    bool foundChildInAwake = false;
    bool siblingAwakeBeforeMyEnable = false;

protected:
    // Looks for a Recorder at the moment of waking, so the answer depends on how much of the
    // hierarchy exists by then.
    void Awake() override { foundChildInAwake = gameObject().GetComponentInChildren<Recorder>() != nullptr; }
};

TEST_F(LifecycleRules, TemplateHierarchyExistsBeforeAnyAwake) {
    Template t("Car", [this](GameObject& root) {
        // Added before the wheel exists on purpose: if Awake ran as soon as a component was added,
        // the search would find nothing and the flag would stay false.
        root.AddComponent<SiblingFinder>();
        GameObject::Create("Wheel", &root.transform())->AddComponent<Recorder>(j, "W");
    });
    GameObject* car = Instantiate(t);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->name(), "Car(Clone)");
    EXPECT_TRUE(car->GetComponent<SiblingFinder>()->foundChildInAwake);
}

TEST_F(LifecycleRules, NestedInstantiateWakesWithOuterBuild) {
    Template inner("Inner", [this](GameObject& r) { r.AddComponent<Recorder>(j, "I"); });
    Template outer("Outer", [&](GameObject& r) {
        Instantiate(inner, &r.transform());
        // Checked from within the outer build function, because once Instantiate has returned the
        // hooks have run and the moment is lost.
        EXPECT_TRUE(j.entries.empty()) << "inner woke before the outer build closed";
        r.AddComponent<Recorder>(j, "O");
    });
    GameObject* o = Instantiate(outer);
    // The inner object was made before O was added, yet O wakes first: the order follows the
    // hierarchy from parent to child, not the order of creation.
    EXPECT_EQ(j.Only("Awake"), (Strings{"Awake:O", "Awake:I"}));
    EXPECT_EQ(o->transform().GetChild(0)->gameObject().name(), "Inner(Clone)");
}

TEST_F(LifecycleRules, RefIsNullOnlyAfterEndOfFrameDestruction) {
    GameObject* o = Instantiate(Family(j));
    Ref<GameObject> ref(o);
    Ref<Recorder> child(o->transform().GetChild(0)->gameObject().GetComponent<Recorder>());
    Destroy(o);
    // Destroy only marks the object, so it can still be used until the frame ends. After that the
    // raw pointer o dangles, and only the Refs may be asked.
    EXPECT_TRUE(ref);
    EXPECT_TRUE(o->IsDestroyPending());
    Frames(1);
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(child, nullptr);
    EXPECT_EQ(world->GameObjectCount(), 0u);
}

TEST_F(LifecycleRules, DestroyWithDelayUsesScaledTime) {
    GameObject* o = GameObject::Create("Temp");
    Ref<GameObject> ref(o);
    Destroy(o, 0.5f);
    // The two checks sit 0.1 s either side of the 0.5 s delay: at 0.4 s the object is there, at
    // 0.6 s it is gone.
    Seconds(0.4f);
    EXPECT_TRUE(ref);
    Seconds(0.2f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleRules, DestroyedComponentLeavesObject) {
    GameObject* o = GameObject::Create("X");
    auto* r = o->AddComponent<Recorder>(j, "R");
    Ref<Recorder> ref(r);
    // Spends Start before the journal is cleared, so that the list holds only what the destruction
    // causes.
    Frames(1);
    j.Clear();
    Destroy(r);
    Frames(1);
    EXPECT_EQ(j.entries, (Strings{"OnDisable:R", "OnDestroy:R"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
}

class SelfDeactivator : public Behaviour {
public:
    int updates = 0;

protected:
    void Update() override {
        ++updates;
        // Update is still running on this object when it is switched off, so the world has to cope
        // with a change to the set it is stepping through.
        gameObject().SetActive(false);
    }
};

TEST_F(LifecycleRules, DeactivatingInsideUpdateStopsFurtherUpdates) {
    auto* c = GameObject::Create("X")->AddComponent<SelfDeactivator>();
    Frames(3);
    EXPECT_EQ(c->updates, 1);
}

TEST_F(LifecycleRules, UpdatesRunInEnableOrderAndSkipUntilStarted) {
    GameObject* a = GameObject::Create("A");
    a->AddComponent<Recorder>(j, "A", true);
    GameObject* b = GameObject::Create("B");
    b->AddComponent<Recorder>(j, "B", true);
    j.Clear();
    // The list has a single FixedUpdate for each recorder, so the 0.02 s frame must yield exactly
    // one fixed step. Each phase visits both objects before the next phase begins, and both Starts
    // come first.
    Frames(1, 0.02f);
    EXPECT_EQ(j.entries, (Strings{"Start:A", "Start:B", "FixedUpdate:A", "FixedUpdate:B", "Update:A", "Update:B",
                                  "LateUpdate:A", "LateUpdate:B"}));
}

TEST_F(LifecycleRules, FindObjectOfTypeSkipsInactiveAndDestroyed) {
    GameObject* a = GameObject::Create("A");
    a->AddComponent<Recorder>(j, "A");
    a->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
    // Passing true includes inactive objects, which proves that A exists and was skipped above
    // only for being inactive.
    EXPECT_NE(FindObjectOfType<Recorder>(true), nullptr);
    GameObject* b = GameObject::Create("B");
    auto* rb = b->AddComponent<Recorder>(j, "B");
    EXPECT_EQ(FindObjectOfType<Recorder>(), rb);
    Destroy(b);
    // No frame has run since Destroy, so B still exists but is pending. The search must skip it
    // already.
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
}

TEST_F(LifecycleRules, ReparentingUnderInactiveParentDisables) {
    GameObject* parent = GameObject::Create("P");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("C");
    child->AddComponent<Recorder>(j, "C");
    j.Clear();
    child->transform().SetParent(&parent->transform());
    // No frame runs in this test: changing the parent has to call the hooks at once. The child's
    // own active flag is never touched; only its parent decides here.
    EXPECT_EQ(j.entries, (Strings{"OnDisable:C"}));
    EXPECT_FALSE(child->activeInHierarchy());
    child->transform().SetParent(nullptr);
    EXPECT_EQ(j.entries, (Strings{"OnDisable:C", "OnEnable:C"}));
}

TEST_F(LifecycleRules, ParentingUnderOwnDescendantIsRefused) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", &a->transform());
    // Accepting this would close a loop, A under B under A. The call must leave A a root and
    // report an error.
    a->transform().SetParent(&b->transform());
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "descendant"));
}

}  // namespace
