// The race scene as the game loads it, headless, with the autopilot driving the player's car.

#include <gtest/gtest.h>

#include <cstdio>

#include "RaceTestSupport.h"
#include "common/Simple3dCamera.h"
#include "content/popups/PopupTemplates.h"
#include "content/race/RaceScene.h"
#include "framework/popups/Popup.h"
#include "framework/popups/PopupOpener.h"
#include "platform/SceneManager.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/math/Random.h"
#include "platform/present/Presentation.h"
#include "platform/render/Rendering.h"
#include "platform/ui/Widgets.h"
#include "run/FinishLineListener.h"
#include "run/RaceCoordinator.h"
#include "run/RacePause.h"
#include "run/WorldShredder.h"
#include "save/CurrencyDataObject.h"
#include "session/GlobalObjectPool.h"
#include "ui/menu/SoundSettings.h"
#include "vehicles/AutopilotController.h"
#include "vehicles/HumanController.h"
#include "vehicles/VehicleController.h"

namespace {

using namespace OrvaneRumblow;

// Base for the race tests. It registers the real race and popup scenes but loads neither, so a
// test can still change settings or plant objects before it calls LoadRace.
class RaceSceneTest : public race_testing::RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        // The setting has to be in place before the race scene is loaded, because the loaded
        // coordinator already carries the choice. A test that wants the player's own input
        // overrides it before LoadRace.
        engine::Settings::Set(Content::c_raceAutopilotSetting, "true");
        Content::RegisterRaceScene();
        Content::RegisterPopupScene();
        // The next stage goes through the loader scene; here it only needs to exist.
        engine::SceneManager::RegisterScene("RaceLoader", [](engine::Scene&) {});
    }

    // Seeds the generator before the load, so that random choices made while the scene is built
    // start from the same state on each run. The one frame lets the new scene start. The stage
    // itself may still be under construction on return, so callers that need cars wait for
    // RaceSetUp; a null result means no coordinator was found.
    RaceCoordinator* LoadRace(std::uint64_t seed) {
        engine::Random::InitState(seed);
        engine::SceneManager::LoadScene(Content::c_raceScene);
        Frames(1);
        return engine::FindObjectOfType<RaceCoordinator>();
    }

    /// Runs fixed-length frames until the stage has ended or `limit` seconds of game time passed.
    float RunStage(RaceCoordinator& race, float limit) {
        const float dt = engine::Time::fixedDeltaTime();
        float t = 0;
        // The handle turns empty if the coordinator is destroyed during a frame, and the loop
        // tests it before calling RaceEnded, so a scene change ends the loop instead of reaching a
        // dead object.
        engine::Ref<RaceCoordinator> ref(&race);
        while (t < limit && ref && !ref->RaceEnded()) {
            world->Frame(dt);
            t += dt;
        }
        // Equals the number of frames times the step, so it can pass the limit by up to one step.
        // A value near the limit means the stage did not end by itself.
        return t;
    }
};

TEST_F(RaceSceneTest, AnAutopilotedStageRunsToItsEndAndSavesTheStatistics) {
    RaceCoordinator* race = LoadRace(7);
    ASSERT_NE(race, nullptr);
    EXPECT_TRUE(race->SetupStarted()) << "stage 0 is set up without a choice";
    // The 300 s are a ceiling so that a stuck stage fails the test instead of hanging it.
    const float seconds = RunStage(*race, 300);
    ASSERT_TRUE(race->RaceEnded()) << "still racing after " << seconds << " s";
    std::printf("stage ended after %.1f s of game time, race timer %.1f s, winner team %d\n", seconds,
                race->RaceTimer(), SessionData::Instance().winningTeam);

    // Reads the file back rather than the live record, so the test fails if the stage's end was
    // recorded in memory but not written.
    auto saved = OnDisk<GameStatisticsDataObject>("GameStatisticsData");
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(saved->StageEnded().size(), 1u);
    // Each record pairs a run number with a tuple of stage index, whole seconds and end reason.
    const auto& [run, entry] = saved->StageEnded()[0];
    EXPECT_EQ(std::get<0>(entry), 0) << "the first stage of the run";
    // The cast drops the fraction, so a timer at 83.9 is expected as 83. The check below also
    // rules out a stage recorded with no time at all.
    EXPECT_EQ(std::get<1>(entry), static_cast<int>(race->RaceTimer()));
    EXPECT_GT(std::get<1>(entry), 0);
    // Either outcome is accepted, since the autopilot may win or lose. The reason and the cleared
    // count must then agree with the winning team.
    const bool cleared = SessionData::Instance().winningTeam == c_playerTeam;
    EXPECT_EQ(std::get<2>(entry), static_cast<int>(cleared ? RunEndReason::Won : RunEndReason::Lost));
    EXPECT_EQ(Race().finishedMiniraces, cleared ? 1 : 0);
}

TEST_F(RaceSceneTest, TheStagePutsThePlayerAndTheShredderAtTheStartAndReleasesThemInTurn) {
    RaceCoordinator* race = LoadRace(3);
    ASSERT_NE(race, nullptr);
    const float dt = engine::Time::fixedDeltaTime();
    // The stage is built over a number of frames, so the test steps until it is ready. The cap of
    // 2000 frames keeps a build that never finishes from looping forever, and the assertion after
    // it reports that case.
    for (int i = 0; i < 2000 && !race->RaceSetUp(); ++i) world->Frame(dt);
    ASSERT_TRUE(race->RaceSetUp());
    VehicleController* player = race->GetHumanVehicle();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Team, c_playerTeam);
    EXPECT_FALSE(player->AllowControls()) << "the countdown holds the cars";
    WorldShredder* shredder = race->GetWorldShredder();
    ASSERT_NE(shredder, nullptr);
    EXPECT_FALSE(shredder->Moving());
    EXPECT_FALSE(race->RaceIsGoing());

    // The countdown lasts 1.5 s, so 1.6 s lands just after the release of the cars and well before
    // that of the shredder.
    world->RunSeconds(1.6f, dt);
    EXPECT_TRUE(player->AllowControls());
    EXPECT_TRUE(race->RaceIsGoing());
    EXPECT_FALSE(shredder->Moving()) << "the shredder waits five more seconds";
    world->RunSeconds(5.1f, dt);
    // By now 6.7 s have passed, and the shredder is due at 1.5 + 5 = 6.5 s. The second half of the
    // condition allows for a player's car that is already gone by then.
    EXPECT_TRUE(shredder->Moving() || !race->GetHumanVehicle());
    // The race timer starts with the release, not with the countdown: 6.7 - 1.5 = 5.2 s, with 0.2
    // s of slack for frame steps.
    EXPECT_NEAR(race->RaceTimer(), 6.7f - 1.5f, 0.2f);
}

TEST_F(RaceSceneTest, TheCountdownIsRealTimeWhileTheRaceTimerIsGameTime) {
    RaceCoordinator* race = LoadRace(3);
    ASSERT_NE(race, nullptr);
    const float dt = engine::Time::fixedDeltaTime();
    for (int i = 0; i < 2000 && !race->RaceSetUp(); ++i) world->Frame(dt);
    ASSERT_TRUE(race->RaceSetUp());
    engine::Time::SetTimeScale(0.25f);  // a slowed game, as while a popup dims it
    // At scale 0.25 a countdown in game time would need 6 s, so being under way after 1.6 s proves
    // it ignores the scale.
    world->RunSeconds(1.6f, dt);
    EXPECT_TRUE(race->RaceIsGoing()) << "1.5 s of real time release the cars whatever the time scale";
    world->RunSeconds(2.0f, dt);
    // Of the 3.6 s run so far, 1.5 s went to the countdown. The other 2.1 s count at a quarter,
    // which gives 0.525 s; a timer on real time would show about 2.1 s.
    EXPECT_NEAR(race->RaceTimer(), 0.25f * 2.1f, 0.05f) << "the timer runs on game time";
    engine::Time::SetTimeScale(1);
}

TEST_F(RaceSceneTest, EachStageMakesItsOwnPoolsAndTheLastStagesCopiesAreGone) {
    RaceCoordinator* race = LoadRace(5);
    ASSERT_NE(race, nullptr);
    // HasInstance is asked before Instance because Instance makes a pool object on demand, which
    // would hide that the stage had made none.
    ASSERT_TRUE(GlobalObjectPool::HasInstance());
    GlobalObjectPool* first = &GlobalObjectPool::Instance();
    ASSERT_TRUE(first->HasPool(PoolID::EnemyCarBackCannon));
    // Takes a copy out of the pool and holds it by handle, so the test can see whether objects
    // already handed out go away together with the pool that made them.
    engine::Ref<engine::GameObject> firstCopy(first->AcquireObject(PoolID::EnemyCarNull));
    ASSERT_TRUE(firstCopy);
    engine::Ref<GlobalObjectPool> firstRef(first);

    // Loads the same scene again, as a following stage would. The handles are the means to check
    // the old objects, since the raw pointer must not be used once the old pool has ended.
    engine::SceneManager::LoadScene(Content::c_raceScene);
    Frames(2);
    EXPECT_FALSE(firstRef) << "the pools end with their stage";
    EXPECT_FALSE(firstCopy) << "and so do the copies they made";
    ASSERT_TRUE(GlobalObjectPool::HasInstance());
    for (PoolID id : {PoolID::EnemyCarNull, PoolID::EnemyCopter, PoolID::HealthBar, PoolID::StandardCannonball})
        EXPECT_TRUE(GlobalObjectPool::Instance().HasPool(id)) << engine::EnumName(id);
}

TEST_F(RaceSceneTest, TheSceneWiresEveryPartOfTheCoordinator) {
    // Replaces the value from SetUp before loading, so that the scene wires a human input
    // controller; the autopilot case has its own test.
    engine::Settings::Set(Content::c_raceAutopilotSetting, "false");
    RaceCoordinator* race = LoadRace(1);
    ASSERT_NE(race, nullptr);
    EXPECT_TRUE(race->_randomTrackTemplate.valid());
    EXPECT_TRUE(race->_car1Reference.valid());
    EXPECT_TRUE(race->_car2Reference.valid());
    EXPECT_EQ(race->_worldShredderTemplate.name(), "WorldShredder");
    ASSERT_TRUE(race->_singlePlayerCamera);
    EXPECT_NE(race->_singlePlayerCamera->GetComponent<engine::Camera>(), nullptr);
    EXPECT_TRUE(race->_useRubberBand);
    EXPECT_FALSE(race->_autopilotPlayer);
    EXPECT_NE(dynamic_cast<HumanController*>(race->_inputControllerP1.Get()), nullptr);
    ASSERT_TRUE(race->healthBarCanvas);
    EXPECT_NE(race->healthBarCanvas->GetComponent<engine::Canvas>(), nullptr);
    EXPECT_EQ(race->HealthBarCanvas(), &race->healthBarCanvas->transform());
    // All three openers are checked together first, because the lines below dereference each of
    // them.
    ASSERT_TRUE(race->_chooseNewAbilityPopupOpener && race->_healOrNewAbilityPopupOpener && race->_resultScreenPopupOpener);
    EXPECT_EQ(race->_chooseNewAbilityPopupOpener->popupTemplate.name(), "ChooseNewAbilityPopup");
    EXPECT_EQ(race->_healOrNewAbilityPopupOpener->popupTemplate.name(), "HealOrNewAbilityPopup");
    EXPECT_EQ(race->_resultScreenPopupOpener->popupTemplate.name(), "ResultScreen");
    EXPECT_NE(engine::FindObjectOfType<FinishLineListener>(), nullptr);

    // The player's car drives with the scene's input once the stage is built.
    const float dt = engine::Time::fixedDeltaTime();
    // The car does not exist until the stage is set up, so the input and camera links can be
    // checked only after this wait.
    for (int i = 0; i < 2000 && !race->RaceSetUp(); ++i) world->Frame(dt);
    ASSERT_TRUE(race->RaceSetUp());
    VehicleController* player = race->GetHumanVehicle();
    ASSERT_NE(player, nullptr);
    // Compares identity, not type: the car must use the very controller the scene holds, and the
    // camera must follow that same car.
    EXPECT_EQ(player->inputController(), race->_inputControllerP1.Get());
    EXPECT_EQ(race->_singlePlayerCamera->followTarget.Get(), &player->gameObject());
}

TEST_F(RaceSceneTest, WithTheAutopilotSettingThePlayersCarDrivesItself) {
    RaceCoordinator* race = LoadRace(1);
    ASSERT_NE(race, nullptr);
    EXPECT_TRUE(race->_autopilotPlayer);
    // With the autopilot on, the scene supplies no input controller; the one the car uses sits on
    // the car's own object, as checked at the end.
    EXPECT_FALSE(race->_inputControllerP1);
    const float dt = engine::Time::fixedDeltaTime();
    for (int i = 0; i < 2000 && !race->RaceSetUp(); ++i) world->Frame(dt);
    VehicleController* player = race->GetHumanVehicle();
    ASSERT_NE(player, nullptr);
    auto* autopilot = dynamic_cast<AutopilotController*>(player->inputController());
    ASSERT_NE(autopilot, nullptr);
    EXPECT_EQ(&autopilot->gameObject(), &player->gameObject()) << "an autopilot steers the car it sits on";
}

TEST_F(RaceSceneTest, LeavingTheRaceMidStageLeavesNoPoolBehind) {
    // An empty destination is enough, as the test looks at what the race leaves behind and not at
    // the menu.
    engine::SceneManager::RegisterScene("Menu", [](engine::Scene&) {});
    RaceCoordinator* race = LoadRace(2);
    ASSERT_NE(race, nullptr);
    RunStage(*race, 12);  // enemies spawned, health bars shown, shots in flight
    engine::SceneManager::LoadScene("Menu");
    Frames(3);
    // Asking for Instance here would itself create a pool, so the check has to go through
    // HasInstance. Objects that ask for the pool while being torn down would have the same effect.
    EXPECT_FALSE(GlobalObjectPool::HasInstance()) << "nothing asked for a pool on the way out and made a stray one";
    // Entries may remain in the static list after the scene is gone, but each must read as empty.
    for (const auto& v : RaceCoordinator::orderedVehicleList) EXPECT_FALSE(v) << "the list only holds weak handles";
}

TEST_F(RaceSceneTest, APoolLeftFromAnotherSceneIsReplacedByTheStagesOwn) {
    // Made before the race loads, so the stage finds an instance already in place. If it were
    // kept, the stage would run on an object without pools and the later HasPool check would fail.
    GlobalObjectPool& stray = GlobalObjectPool::Instance();  // made on demand: no pools, kept across scenes
    engine::Ref<GlobalObjectPool> strayRef(&stray);
    ASSERT_FALSE(stray.HasPool(PoolID::EnemyCarNull));
    RaceCoordinator* race = LoadRace(2);
    ASSERT_NE(race, nullptr);
    EXPECT_FALSE(strayRef);
    ASSERT_TRUE(GlobalObjectPool::HasInstance());
    EXPECT_TRUE(GlobalObjectPool::Instance().HasPool(PoolID::EnemyCarNull));
}

}  // namespace

namespace {

using namespace OrvaneRumblow;

// The race as a player meets it: the presentation reads keys and routes taps, so the pause is
// reached the ways a player reaches it.
class RacePauseTest : public RaceSceneTest {
protected:
    // The presentation is added to the world as a system, so that fed keys, taps and gamepad
    // buttons are handled as frames run. Headless mode needs no window. The menu scene holds one
    // object in place of the real menu.
    void SetUp() override {
        RaceSceneTest::SetUp();
        engine::SceneManager::RegisterScene(
            "Menu", [](engine::Scene&) { engine::GameObject::Create("MenuStandIn"); });
        engine::PresentationConfig config;
        config.headless = true;
        presentation = engine::Presentation::Create(config);
        world->AddSystem(*presentation);
    }
    void TearDown() override {
        // The world uses the presentation by reference, so it is taken out of the world first and
        // destroyed last, after the base fixture has shut down.
        world->RemoveSystem(*presentation);
        RaceSceneTest::TearDown();
        presentation.reset();
    }
    /// A race set up and going, in a run started from the menu.
    RaceCoordinator* RaceUnderWay() {
        // Starts run 1 and saves it before the race loads, so the statistics already have a run to
        // which a stage can be added.
        Statistics()->StartNextRun(1);
        Saves().SaveGame(SaveGameInfo::c_gameStatisticsDataID);
        RaceCoordinator* race = LoadRace(3);
        const float dt = engine::Time::fixedDeltaTime();
        for (int i = 0; race && i < 2000 && !race->RaceSetUp(); ++i) world->Frame(dt);
        // Two seconds outlast the 1.5 s countdown, which leaves the race about half a second old.
        world->RunSeconds(2.0f, dt);
        // One null result covers both a missing coordinator and a race that did not start, so
        // callers need a single assertion.
        return race && race->RaceIsGoing() ? race : nullptr;
    }
    // Press and release get a frame each, so the press is seen once and a second call counts as a
    // new press. Two calls with Escape therefore pause and then resume.
    void Key(engine::KeyCode key) {
        engine::InputFeed::Key(key, true);
        Frames(1);
        engine::InputFeed::Key(key, false);
        Frames(1);
    }
    // Both events arrive before the next frame, the shortest tap possible. Code that merely looked
    // at the pointer's state once per frame would miss it.
    void Tap(engine::Vector2 at) {
        engine::InputFeed::PointerDown(engine::kMouseFingerId, at);
        engine::InputFeed::PointerUp(engine::kMouseFingerId, at);
        Frames(3);
    }
    [[nodiscard]] static bool Loaded(const char* scene) {
        return engine::SceneManager::GetSceneByName(scene) != nullptr;
    }
    template <class T>
    T* Named(const char* name) {
        // Gives null both when no object has the name and when the object lacks the component.
        engine::GameObject* o = world->Find(name);
        return o ? o->GetComponent<T>() : nullptr;
    }

    std::unique_ptr<engine::Presentation> presentation;
};

TEST_F(RacePauseTest, PausingStopsTheGameAndResumingRestoresItsTimeScale) {
    RaceCoordinator* race = RaceUnderWay();
    ASSERT_NE(race, nullptr);
    auto* pause = engine::FindObjectOfType<RacePause>();
    ASSERT_NE(pause, nullptr);
    // A scale other than 1 shows that resuming restores the earlier value and does not simply set
    // 1.
    engine::Time::SetTimeScale(0.75f);

    Key(engine::KeyCode::Escape);
    ASSERT_TRUE(pause->IsPaused());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    ASSERT_NE(pause->PausePopup(), nullptr);
    EXPECT_EQ(pause->PausePopup()->PopupScreenName(), "PausePopup");
    VehicleController* player = race->GetHumanVehicle();
    ASSERT_NE(player, nullptr);
    // Position, timer and health are copied as a baseline. After five seconds of frames they must
    // match exactly, since at scale 0 no game time passes.
    const engine::Vector3 where = player->transform().position();
    const float timer = race->RaceTimer();
    const float health = SessionData::Instance().playerHealth;
    world->RunSeconds(5.0f, engine::Time::fixedDeltaTime());
    EXPECT_EQ(player->transform().position(), where) << "the car stands still";
    EXPECT_EQ(race->RaceTimer(), timer);
    EXPECT_EQ(SessionData::Instance().playerHealth, health);
    EXPECT_FALSE(race->RaceEnded());

    Key(engine::KeyCode::Escape);  // Escape again resumes
    EXPECT_FALSE(pause->IsPaused());
    EXPECT_EQ(engine::Time::timeScale(), 0.75f);
    EXPECT_EQ(pause->PausePopup(), nullptr);
    world->RunSeconds(1.0f, engine::Time::fixedDeltaTime());
    // Shows that game time flows again after the resume, not just that the flag and the scale were
    // put back.
    EXPECT_GT(race->RaceTimer(), timer);

    // The on-screen button, with a tap whose press and release fall between two frames, and
    // the popup's resume button.
    auto* button = Named<engine::Button>("PauseButton");
    ASSERT_NE(button, nullptr);
    Tap(button->ScreenRect().center());
    ASSERT_TRUE(pause->IsPaused());
    auto* resume = Named<engine::Button>("ResumeButton");
    ASSERT_NE(resume, nullptr);
    Tap(resume->ScreenRect().center());
    EXPECT_FALSE(pause->IsPaused());
    EXPECT_EQ(engine::Time::timeScale(), 0.75f);
    engine::Time::SetTimeScale(1);
}

TEST_F(RacePauseTest, ThePausePopupSwitchesMusicAndSoundApart) {
    ASSERT_NE(RaceUnderWay(), nullptr);
    Key(engine::KeyCode::Escape);
    auto* music = Named<engine::Toggle>("MusicToggle");
    auto* sound = Named<engine::Toggle>("SoundToggle");
    ASSERT_NE(music, nullptr);
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(music->isOn());
    EXPECT_TRUE(sound->isOn());
    // The two switches are flipped one at a time, so a toggle wired to both channels would be
    // caught by the music check that follows.
    sound->SetIsOn(false);
    EXPECT_TRUE(engine::AudioMixer::Sound().muted);
    EXPECT_FALSE(engine::AudioMixer::Music().muted);
    music->SetIsOn(false);
    EXPECT_TRUE(engine::AudioMixer::Music().muted);
    // The first press resumes and closes the popup; the second pauses again. The toggles are then
    // looked up anew, because the earlier pointers belong to the closed popup.
    Key(engine::KeyCode::Escape);
    Key(engine::KeyCode::Escape);  // the next pause shows what is switched off
    ASSERT_NE(Named<engine::Toggle>("SoundToggle"), nullptr);
    EXPECT_FALSE(Named<engine::Toggle>("SoundToggle")->isOn());
    // Switching both back on tests the other direction and leaves the mixer unmuted for later
    // tests.
    Named<engine::Toggle>("SoundToggle")->SetIsOn(true);
    Named<engine::Toggle>("MusicToggle")->SetIsOn(true);
    EXPECT_FALSE(engine::AudioMixer::Sound().muted);
    EXPECT_FALSE(engine::AudioMixer::Music().muted);
}

TEST_F(RacePauseTest, WhatThePauseSwitchesOffStaysOffAtTheNextLaunch) {
    ASSERT_NE(RaceUnderWay(), nullptr);
    Key(engine::KeyCode::Escape);
    Named<engine::Toggle>("SoundToggle")->SetIsOn(false);
    // What a new process starts with: the mixer's defaults, then the remembered choices.
    engine::AudioMixer::Sound().muted = false;
    // The flag was cleared by hand just above, so a muted channel after this call can come only
    // from the stored choice. Music was not touched and must stay audible.
    SoundSettings::LoadAndApply();
    EXPECT_TRUE(engine::AudioMixer::Sound().muted);
    EXPECT_FALSE(engine::AudioMixer::Music().muted);
}

TEST_F(RacePauseTest, QuittingFromThePauseCountsAQuitRunAndGoesToTheMenu) {
    RaceCoordinator* race = RaceUnderWay();
    ASSERT_NE(race, nullptr);
    const int coinsBefore = Saves().GetSavefile<CurrencyDataObject>(SaveGameInfo::c_currencyDataID)->Coins();
    // Gives the session gold that has not been credited, so the unchanged coin balance at the end
    // means something.
    SessionData::Instance().pickedUpGold += 7;  // picked up in the stage being left
    auto* pause = engine::FindObjectOfType<RacePause>();
    ASSERT_NE(pause, nullptr);
    engine::InputFeed::GamepadConnected(true);
    // Pauses with the gamepad's Start button, a third way in besides Escape and the on-screen
    // button.
    engine::InputFeed::GamepadButtonChanged(engine::GamepadButton::Start, true);
    Frames(1);
    ASSERT_TRUE(pause->IsPaused());
    auto* quit = Named<engine::Button>("QuitButton");
    ASSERT_NE(quit, nullptr);
    quit->Click();
    // Quitting has to lift the pause as well, or the menu would start with time standing still.
    EXPECT_FALSE(engine::Time::paused());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // Leaving the race takes a varying number of frames, so the loop waits for the scene to go,
    // with 600 frames as the limit.
    for (int i = 0; i < 600 && Loaded("Race"); ++i) Frames(1);
    EXPECT_TRUE(Loaded("Menu"));
    EXPECT_FALSE(Loaded("Race"));

    auto saved = OnDisk<GameStatisticsDataObject>("GameStatisticsData");
    ASSERT_NE(saved, nullptr);
    using Entry = GameStatisticsDataObject::StageEntry;
    // Reads as run 1 with stage 0, 0 seconds and the reason for a stage that was neither won nor
    // lost. Comparing the whole list also rules out a second entry.
    EXPECT_EQ(saved->StageEnded(), (std::vector<Entry>{{1, {0, 0, static_cast<int>(RunEndReason::Unkown)}}}))
        << "the stage being raced counts as quit, neither cleared nor lost";
    EXPECT_EQ(Race().finishedMiniraces, 0) << "the next play starts a new run";
    EXPECT_EQ(Progression()->TopStage, 0) << "quitting credits no stage";
    EXPECT_EQ(Saves().GetSavefile<CurrencyDataObject>(SaveGameInfo::c_currencyDataID)->Coins(), coinsBefore);
    // A false result means the run is already closed, so this call adds no further entry for it.
    EXPECT_FALSE(Statistics()->QuitLastRunIfEndedEarly()) << "the next start does not count it again";
}

}  // namespace
