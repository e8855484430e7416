/*
 * Checks how popups are queued, stacked, hidden and closed, and how the analytics screen name
 * follows them. Queued popups show one after another, while stackable ones cover whatever is
 * showing and uncover it when they close. Tests build small templates by name, pass them to the
 * manager, destroy the live copies to close them, and compare the visible popups, the recorded
 * events and the screen name. A table of scripted steps covers the mixed orders, and the remaining
 * tests cover buttons, invalid templates, the opener component and the loader that adds the popup
 * scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "framework/analytics/AnalyticsManager.h"
#include "framework/popups/PopupManager.h"
#include "framework/popups/PopupOpener.h"
#include "framework/popups/PopupSceneLoader.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/Template.h"
#include "platform/World.h"
#include "platform/ui/Widgets.h"
#include "support/WorldFixture.h"

using namespace engine;
using Orvane::AnalyticsManager;
using Orvane::Popup;
using Orvane::PopupManager;

namespace {

// A popup template with both buttons, each closing the popup the way the game's templates do.
Template PopupNamed(const std::string& name) {
    // The callback builds the content on the root it is given. The buttons are children of that
    // root, so they are hidden and destroyed together with the popup.
    return Template(name, [](GameObject& root) {
        auto* popup = root.AddComponent<Popup>();
        auto* negative = GameObject::Create("No", &root.transform())->AddComponent<Button>();
        auto* positive = GameObject::Create("Yes", &root.transform())->AddComponent<Button>();
        popup->NegativeButton = negative;
        popup->PositiveButton = positive;
    });
}

// Uses the same scale as popup Ids, milliseconds since the Unix epoch on the system clock, so the
// two can be compared.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class PopupTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // Has to be set before the first popup opens, because the manager remembers this screen
        // then and returns to it when the last popup closes.
        AnalyticsManager::Instance().CurrentScreen = "Menu";
        // All three handlers write to one list, so the list also shows the order between different
        // kinds of event.
        Popup::OnPopupOpened.Add([this](Popup* p) { events.push_back("opened " + p->PopupScreenName()); });
        Popup::OnPopupHidden.Add([this](Popup* p) { events.push_back("hidden " + p->PopupScreenName()); });
        Popup::OnPopupClosed.Add([this](Popup* p) { events.push_back("closed " + p->PopupScreenName()); });
    }

    // Each name gets one template, built on first use. References into a std::map stay valid when
    // others are added, so the result can be kept while more templates are made.
    const Template& TemplateFor(const std::string& name) {
        auto it = templates.find(name);
        if (it == templates.end()) it = templates.emplace(name, PopupNamed(name)).first;
        return it->second;
    }
    /// Live popups (not closing) opened from the template of this name.
    std::vector<Popup*> Live(const std::string& name) const {
        std::vector<Popup*> out;
        // Passing true includes inactive objects, so a popup hidden behind another one is found
        // too.
        for (Popup* p : FindObjectsOfType<Popup>(true))
            if (!p->gameObject().IsDestroyPending() && p->PopupScreenName() == name) out.push_back(p);
        return out;
    }
    /// Screen names of the popups on screen, in the order they were opened.
    std::string Visible() const {
        std::vector<Popup*> shown;
        // Passing false leaves out inactive objects, which is how a covered popup drops out of the
        // result.
        for (Popup* p : FindObjectsOfType<Popup>(false))
            if (!p->gameObject().IsDestroyPending()) shown.push_back(p);
        // Ids grow with creation time, so sorting by them gives the opening order whatever order
        // the search returns.
        std::sort(shown.begin(), shown.end(), [](Popup* a, Popup* b) { return a->Id < b->Id; });
        std::string out;
        for (Popup* p : shown) out += (out.empty() ? "" : ",") + p->PopupScreenName();
        return out;
    }
    static std::string Screen() { return AnalyticsManager::Instance().CurrentScreen; }

    std::map<std::string, Template> templates;
    std::vector<std::string> events;
};

// ---- scripted sequences: each step acts, runs a frame and checks what shows

enum class Op { Queue, Stack, Close, Stray };
struct Step {
    Op op;
    const char* popup;
    const char* visible;       ///< screen names on screen, in opening order
    const char* screen;        ///< analytics' current screen
    // Counts the queued popup on screen as well as those waiting behind it.
    std::size_t queued;
    std::size_t stacked;
    // The screen the manager will restore: "Menu" while it has popups open, "None" once queue and
    // stack are both empty.
    const char* rememberedScreen;
};
struct SequenceCase {
    const char* name;
    // When true, a new stackable hides the popup below it; when false, both stay visible and only
    // the screen name moves to the top one.
    bool showOnlyActivePopup;
    std::vector<Step> steps;
};
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class PopupSequences : public PopupTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(PopupSequences, QueueStackAndScreen) {
    const SequenceCase& c = GetParam();
    PopupManager& manager = PopupManager::Instance();
    // Set before the first step, since it decides whether opening a stackable hides what is
    // already there.
    manager.ShowOnlyActivePopup = c.showOnlyActivePopup;
    int index = 0;
    for (const Step& s : c.steps) {
        // Names the failing step in the output, as all steps share the same expectations below.
        SCOPED_TRACE("step " + std::to_string(index++) + " (" + s.popup + ")");
        switch (s.op) {
            case Op::Queue: manager.ShowPopup(TemplateFor(s.popup), false); break;
            case Op::Stack: manager.ShowPopup(TemplateFor(s.popup), true); break;
            case Op::Stray: Instantiate(TemplateFor(s.popup)); break;
            case Op::Close: {
                auto live = Live(s.popup);
                // The fatal check guards live[0] and also catches a script that closes a popup
                // which is not open or is open twice.
                ASSERT_EQ(live.size(), 1u);
                live[0]->Destroy();
                break;
            }
        }
        // Lets the destroyed object go and the next popup appear before the state is compared.
        Frames(1);
        EXPECT_EQ(Visible(), s.visible);
        EXPECT_EQ(Screen(), s.screen);
        EXPECT_EQ(manager.PopupQueue.size(), s.queued);
        EXPECT_EQ(manager.PopupStack.size(), s.stacked);
        EXPECT_EQ(manager.CurrentScreenName(), s.rememberedScreen);
    }
}

// Each row gives the action, popup, visible names, screen, queue size, stack size and remembered
// screen. In the first case A shows, B waits at queue size 2, closing A shows B, and closing B
// empties the queue and brings back "Menu". A queued popup requested under a stackable waits for
// the stack to empty, and a covered queued popup comes back before those behind it. The stray X is
// visible next to A but changes neither the counts nor the screen, and closing it does not advance
// the queue.
INSTANTIATE_TEST_SUITE_P(
    Table, PopupSequences,
    ::testing::Values(
        SequenceCase{"TwoQueuedShowOneAfterTheOther",
                     true,
                     {{Op::Queue, "A", "A", "A", 1, 0, "Menu"},
                      {Op::Queue, "B", "A", "A", 2, 0, "Menu"},
                      {Op::Close, "A", "B", "B", 1, 0, "Menu"},
                      {Op::Close, "B", "", "Menu", 0, 0, "None"}}},
        SequenceCase{"StackableCoversTheQueuedPopup",
                     true,
                     {{Op::Queue, "A", "A", "A", 1, 0, "Menu"},
                      {Op::Stack, "S", "S", "S", 1, 1, "Menu"},
                      {Op::Close, "S", "A", "A", 1, 0, "Menu"},
                      {Op::Close, "A", "", "Menu", 0, 0, "None"}}},
        SequenceCase{"TwoStackablesUncoverInTurn",
                     true,
                     {{Op::Stack, "S1", "S1", "S1", 0, 1, "Menu"},
                      {Op::Stack, "S2", "S2", "S2", 0, 2, "Menu"},
                      {Op::Close, "S2", "S1", "S1", 0, 1, "Menu"},
                      {Op::Close, "S1", "", "Menu", 0, 0, "None"}}},
        SequenceCase{"ShowingEverythingHidesNothing",
                     false,
                     {{Op::Queue, "A", "A", "A", 1, 0, "Menu"},
                      {Op::Stack, "S", "A,S", "S", 1, 1, "Menu"},
                      {Op::Close, "S", "A", "A", 1, 0, "Menu"},
                      {Op::Close, "A", "", "Menu", 0, 0, "None"}}},
        SequenceCase{"ClosingACoveredStackableKeepsTheTop",
                     false,
                     {{Op::Stack, "S1", "S1", "S1", 0, 1, "Menu"},
                      {Op::Stack, "S2", "S1,S2", "S2", 0, 2, "Menu"},
                      {Op::Close, "S1", "S2", "S2", 0, 1, "Menu"},
                      {Op::Close, "S2", "", "Menu", 0, 0, "None"}}},
        SequenceCase{"QueuedRequestUnderAStackableWaitsForItToClose",
                     true,
                     {{Op::Stack, "S", "S", "S", 0, 1, "Menu"},
                      {Op::Queue, "A", "S", "S", 1, 1, "Menu"},
                      {Op::Close, "S", "A", "A", 1, 0, "Menu"},
                      {Op::Close, "A", "", "Menu", 0, 0, "None"}}},
        SequenceCase{"QueuedBehindACoveredQueuedPopup",
                     true,
                     {{Op::Queue, "A", "A", "A", 1, 0, "Menu"},
                      {Op::Stack, "S", "S", "S", 1, 1, "Menu"},
                      {Op::Queue, "B", "S", "S", 2, 1, "Menu"},
                      {Op::Close, "S", "A", "A", 2, 0, "Menu"},
                      {Op::Close, "A", "B", "B", 1, 0, "Menu"},
                      {Op::Close, "B", "", "Menu", 0, 0, "None"}}},
        SequenceCase{"QueuedPopupClosingOutOfTurnChangesNothing",
                     true,
                     {{Op::Queue, "A", "A", "A", 1, 0, "Menu"},
                      {Op::Queue, "B", "A", "A", 2, 0, "Menu"},
                      {Op::Stray, "X", "A,X", "A", 2, 0, "Menu"},
                      {Op::Close, "X", "A", "A", 2, 0, "Menu"},
                      {Op::Close, "A", "B", "B", 1, 0, "Menu"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- events

TEST_F(PopupTest, EventsComeInOrderAroundACoveringPopup) {
    PopupManager& manager = PopupManager::Instance();
    manager.ShowPopup(TemplateFor("A"), false);
    // The covered popup is hidden before the new one reports that it opened. This relies on
    // ShowOnlyActivePopup being on by default, as the test does not set it.
    manager.ShowPopup(TemplateFor("S"), true);
    // No frame runs between the two calls: closing is reported at once, and A is uncovered in the
    // same call. Uncovering raises the opened event again, so A appears twice as opened but only
    // once as closed.
    Live("S")[0]->Destroy();
    Live("A")[0]->Destroy();
    EXPECT_EQ(events, (std::vector<std::string>{"opened A", "hidden A", "opened S", "closed S", "opened A", "closed A"}));
}

TEST_F(PopupTest, InitializeCompletesOnceAtCreationWithEmptyQueueAndStack) {
    int completed = 0;
    // The handler is added before the first Instance call, because creating the manager raises the
    // event during that call.
    PopupManager::OnInitializeCompleted.Add([&] { ++completed; });
    PopupManager& manager = PopupManager::Instance();
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(manager.Initialized());
    EXPECT_TRUE(manager.PopupQueue.empty());
    EXPECT_TRUE(manager.PopupStack.empty());
    EXPECT_EQ(manager.GetActivePopup(), nullptr);
    EXPECT_EQ(manager.CurrentScreenName(), "None");
    manager.ShowPopup(TemplateFor("A"), false);
    // Showing a popup must not initialize the manager a second time.
    EXPECT_EQ(completed, 1);
}

TEST_F(PopupTest, ADuplicateManagerRemovesItselfAndDoesNotAnswerEvents) {
    PopupManager& manager = PopupManager::Instance();
    // Added after the real instance exists, so this one is the duplicate.
    GameObject::Create("Another")->AddComponent<PopupManager>();
    manager.ShowPopup(TemplateFor("A"), false);
    manager.ShowPopup(TemplateFor("B"), false);
    // If both managers answered this closing, the queue would move twice: B would be taken off as
    // well and nothing would be left on screen.
    Live("A")[0]->Destroy();
    Frames(1);
    EXPECT_EQ(FindObjectsOfType<PopupManager>().size(), 1u);
    EXPECT_EQ(Visible(), "B") << "the queue moved once";
}

// ---- the popup itself

TEST_F(PopupTest, APopupIsNamedAfterItsIdAndReportsItsTemplateName) {
    PopupManager& manager = PopupManager::Instance();
    // The popup is opened between two clock readings, which bound the Id it can get.
    const std::int64_t before = NowMs();
    manager.ShowPopup(TemplateFor("ResultScreen"), false);
    const std::int64_t after = NowMs();
    Popup* popup = manager.GetActivePopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->PopupScreenName(), "ResultScreen");
    // The object is renamed after its Id, so the screen name cannot be read from the object's name
    // and has to be kept separately.
    EXPECT_EQ(popup->gameObject().name(), "Popup " + std::to_string(popup->Id));
    EXPECT_GE(popup->Id, before);
    // The upper bound leaves one millisecond of room above the second reading.
    EXPECT_LE(popup->Id, after + 1);
    EXPECT_TRUE(popup->IsQueueable());
    // The manager places the copy under its own canvas rather than at the scene root.
    EXPECT_EQ(&popup->transform().parent()->gameObject(), &manager.Canvas->gameObject());
    EXPECT_EQ(Screen(), "ResultScreen");
}

TEST_F(PopupTest, PopupsOpenedInOneMillisecondStillHaveDifferentIds) {
    std::vector<std::int64_t> ids;
    // Twenty copies made in a tight loop will usually share a clock reading, so time alone cannot
    // keep their Ids apart. They are instantiated directly, since the queue would play no part
    // here.
    for (int i = 0; i < 20; ++i) ids.push_back(Instantiate(TemplateFor("A"))->GetComponent<Popup>()->Id);
    std::sort(ids.begin(), ids.end());
    // After sorting, equal Ids would be neighbours, so reaching the end means that there are no
    // duplicates.
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

struct ButtonCase {
    const char* name;
    bool negative;
    // When false, both actions stay unset and a click must pass without effect.
    bool withAction;
    int negativeRuns;
    int positiveRuns;
};
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }
class PopupButtons : public PopupTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(PopupButtons, AClickRunsOnlyItsOwnAction) {
    const ButtonCase& c = GetParam();
    PopupManager::Instance().ShowPopup(TemplateFor("A"), false);
    Popup* popup = Live("A")[0];
    int negativeRuns = 0;
    int positiveRuns = 0;
    if (c.withAction) {
        // The lambdas hold references to the local counters, which works because the click happens
        // before the test returns.
        popup->NegativeButtonAction = [&] { ++negativeRuns; };
        popup->PositiveButtonAction = [&] { ++positiveRuns; };
    }
    (c.negative ? popup->NegativeButton : popup->PositiveButton)->Click();
    EXPECT_EQ(negativeRuns, c.negativeRuns);
    EXPECT_EQ(positiveRuns, c.positiveRuns);
    EXPECT_EQ(Visible(), "A") << "a click alone closes nothing";
}

// Each button is clicked once with both actions set, so a click that ran the wrong action would
// show up in the other counter.
INSTANTIATE_TEST_SUITE_P(Table, PopupButtons,
                         ::testing::Values(ButtonCase{"Negative", true, true, 1, 0},
                                           ButtonCase{"Positive", false, true, 0, 1},
                                           ButtonCase{"WithoutActions", true, false, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopupTest, AnActionThatDestroysThePopupClosesIt) {
    PopupManager::Instance().ShowPopup(TemplateFor("A"), false);
    Popup* popup = Live("A")[0];
    // The popup is destroyed from inside its own button's click, so the click code has to cope
    // with a popup that is already closing. The pointer is captured by value and is not used after
    // the next frame.
    popup->PositiveButtonAction = [popup] { popup->Destroy(); };
    popup->PositiveButton->Click();
    Frames(1);
    EXPECT_EQ(Visible(), "");
    EXPECT_EQ(Screen(), "Menu");
}

// ---- failures

TEST_F(PopupTest, AnInvalidTemplateDoesNothing) {
    PopupManager& manager = PopupManager::Instance();
    // A default-constructed template is invalid. Both the queued and the stacked path must ignore
    // it, without an event or an error in the log.
    manager.ShowPopup(Template(), false);
    manager.ShowPopup(Template(), true);
    EXPECT_TRUE(manager.PopupQueue.empty());
    EXPECT_TRUE(manager.PopupStack.empty());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(PopupTest, ATemplateWithoutPopupIsSpawnedButNeverHoldsTheQueue) {
    PopupManager& manager = PopupManager::Instance();
    // The builder adds nothing, so the copy has no Popup component and can never report that it
    // closed.
    const Template plain("Plain", [](GameObject&) {});
    manager.ShowPopup(plain, false);
    EXPECT_NE(World::Current().Find("Plain(Clone)"), nullptr) << "the copy stays in the scene";
    EXPECT_EQ(manager.GetActivePopup(), nullptr);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Screen(), "Menu");
    // A appears at once, which shows that the plain copy is not treated as a popup to wait for.
    manager.ShowPopup(TemplateFor("A"), false);
    EXPECT_EQ(Visible(), "A");
    Live("A")[0]->Destroy();
    Frames(1);
    EXPECT_EQ(Visible(), "") << "nothing is shown again from a dead head";
    EXPECT_TRUE(manager.PopupQueue.empty());
    EXPECT_EQ(Screen(), "Menu");
}

// ---- the opener

TEST_F(PopupTest, EveryPopupOpenedThroughAnOpenerIsQueued) {
    auto* first = GameObject::Create("Opener1")->AddComponent<OrvaneRumblow::PopupOpener>();
    auto* second = GameObject::Create("Opener2")->AddComponent<OrvaneRumblow::PopupOpener>();
    first->popupTemplate = TemplateFor("ChooseNewAbility");
    second->popupTemplate = TemplateFor("ResultScreen");
    // The test has not touched the manager yet, so the opener has to reach it by itself.
    first->OpenPopup();
    second->OpenPopup();
    PopupManager& manager = PopupManager::Instance();
    ASSERT_NE(manager.GetActivePopup(), nullptr);
    EXPECT_TRUE(manager.GetActivePopup()->IsQueueable());
    EXPECT_EQ(Visible(), "ChooseNewAbility");
    // Two separate openers feed the same queue: the first popup is showing and the second waits.
    EXPECT_EQ(manager.PopupQueue.size(), 2u);
    Live("ChooseNewAbility")[0]->Destroy();
    Frames(1);
    EXPECT_EQ(Visible(), "ResultScreen");
}

TEST_F(PopupTest, AnOpenerWithoutTemplateOpensNothing) {
    // popupTemplate is left at its default, which takes the opener down the invalid-template path.
    GameObject::Create("Opener")->AddComponent<OrvaneRumblow::PopupOpener>()->OpenPopup();
    EXPECT_TRUE(PopupManager::Instance().PopupQueue.empty());
    EXPECT_TRUE(events.empty());
}

// ---- the popup scene

class PopupSceneTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        // Registering only stores the builder; it runs when the scene is loaded. The counter
        // therefore tells how many times the popup scene was really built.
        SceneManager::RegisterScene("Popup", [this](Scene&) {
            ++builds;
            GameObject* obj = GameObject::Create("PopupManager");
            auto* canvas = obj->AddComponent<Canvas>();
            // The manager is given the canvas on its own object, and the loader test uses this to
            // recognize it.
            obj->AddComponent<PopupManager>()->Canvas = canvas;
        });
        SceneManager::RegisterScene("Menu", [](Scene&) {
            GameObject::Create("PopupSceneLoader")->AddComponent<Orvane::PopupSceneLoader>();
        });
    }
    int builds = 0;
};

TEST_F(PopupSceneTest, TheLoaderAddsThePopupSceneBesideTheCurrentOne) {
    SceneManager::LoadScene("Menu");
    // Gives the loader in the Menu scene the frames it needs to start up and bring in the second
    // scene.
    Frames(4);
    ASSERT_NE(SceneManager::GetSceneByName("Popup"), nullptr);
    EXPECT_NE(SceneManager::GetSceneByName("Menu"), nullptr) << "added, not replacing";
    // Adding the popup scene must not make it the active one.
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Menu");
    EXPECT_EQ(builds, 1);
    PopupManager& manager = PopupManager::Instance();
    // Only the manager built by the scene has a Canvas on its own object that is also its Canvas
    // field, so a match shows that Instance found it.
    EXPECT_EQ(manager.gameObject().GetComponent<Canvas>(), manager.Canvas.Get()) << "the scene's manager, not a new one";
}

TEST_F(PopupSceneTest, TheLoaderDoesNothingWhenThePopupSceneIsLoaded) {
    // The popup scene is loaded first, and Menu is then added beside it rather than replacing it,
    // so the loader runs with the popup scene present. Loading it again would raise builds to 2.
    SceneManager::LoadScene("Popup", LoadSceneMode::Additive);
    SceneManager::LoadScene("Menu", LoadSceneMode::Additive);
    Frames(4);
    EXPECT_EQ(builds, 1);
}

}  // namespace
