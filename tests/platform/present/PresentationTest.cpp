/*
 * Checks the presentation system: its headless clock, the choice between window and headless, the
 * debug overlay, the frame statistics and screenshots. Most tests use the fixture's headless
 * presentation, run frames and read the statistics of the last one. The display table calls static
 * functions and needs no world. The last two tests create their own presentation, because they
 * depend on settings the fixture fixes in advance.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/StaticState.h"
#include "platform/present/Demo.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Rendering.h"
#include "PresentFixture.h"
#include "TestProps.h"

namespace {

using namespace engine;

class PresentationTest : public present_testing::PresentFixture {};

TEST_F(PresentationTest, HeadlessRunsOnAVirtualClock) {
    EXPECT_TRUE(presentation->headless());
    // The step is a constant rather than measured time, so headless runs do not depend on the
    // machine's speed.
    EXPECT_FLOAT_EQ(presentation->NextFrameDelta(), 1.0f / 60.0f);
    EXPECT_TRUE(presentation->PumpEvents());
    presentation->Quit();
    // False is the signal for a main loop to stop, as it is after Quit.
    EXPECT_FALSE(presentation->PumpEvents());
}

// Where a window would reach a person, and where SDL only made one because it had no display.
struct DisplayCase {
    const char* name;
    // True when the video driver was named explicitly, which makes even an offscreen window count
    // as wanted.
    bool driverRequested;
    const char* x11;
    const char* wayland;
    const char* chosenDriver;
    bool window;
};
void PrintTo(const DisplayCase& c, std::ostream* os) {
    *os << c.name;
}

class DisplayDecision : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayDecision, AWindowOnlyWhereSomeoneSeesIt) {
    const DisplayCase& c = GetParam();
    // The first check looks at the environment, the second at the driver SDL settled on, and both
    // must agree. A display name of :99 with the offscreen driver gives no window, yet the same
    // driver asked for by name gives one.
    const bool window = Presentation::DisplayAvailable(c.driverRequested, c.x11, c.wayland) &&
                        Presentation::DriverReachesAPerson(c.chosenDriver, c.driverRequested);
    EXPECT_EQ(window, c.window);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DisplayDecision,
    ::testing::Values(DisplayCase{"X11", false, ":0", nullptr, "x11", true},
                      DisplayCase{"Wayland", false, nullptr, "wayland-0", "wayland", true},
                      DisplayCase{"NoDisplayAtAll", false, nullptr, nullptr, "offscreen", false},
                      DisplayCase{"EmptyDisplay", false, "", "", "offscreen", false},
                      DisplayCase{"BrokenDisplaySdlFellBackToOffscreen", false, ":99", nullptr, "offscreen",
                                  false},
                      DisplayCase{"SdlFellBackToDummy", false, ":99", nullptr, "dummy", false},
                      DisplayCase{"OffscreenAskedForByName", true, nullptr, nullptr, "offscreen", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PresentationTest, F3TogglesTheOverlay) {
    EXPECT_FALSE(presentation->overlayVisible());
    // Press and release fall in the same frame and must still toggle once.
    InputFeed::Key(KeyCode::F3, true);
    InputFeed::Key(KeyCode::F3, false);
    Frames(1);
    EXPECT_TRUE(presentation->overlayVisible());
    Frames(3);  // holding nothing changes nothing
    EXPECT_TRUE(presentation->overlayVisible());
    // The toggle happens on the press, without waiting for a release.
    InputFeed::Key(KeyCode::F3, true);
    Frames(1);
    EXPECT_FALSE(presentation->overlayVisible());
}

TEST_F(PresentationTest, FrameStatsCountDrawCallsStepsAndObjects) {
    GameObject::Create("Camera")->AddComponent<Camera>()->transform().SetPosition({0, 2, -10});
    // The x places run from −4 to 3 and repeat, five barrels to each; sharing a place does not
    // matter to the counts.
    for (int i = 0; i < 40; ++i) SpawnMesh(present_testing::Barrel(), "Barrel")->transform().SetPosition({static_cast<float>(i % 8) - 4, 0, 5});
    Frames(1, 0.05f);  // 0.05 s: two fixed steps of 0.02 s
    const FrameStats& s = presentation->lastFrame();
    // Forty barrels in a single draw call means they were batched as instances; drawn apart they
    // would count 40.
    EXPECT_EQ(s.drawCalls, 1);
    EXPECT_EQ(s.instances, 40);
    EXPECT_EQ(s.fixedSteps, 2);
    // Forty barrels and the camera's own object.
    EXPECT_EQ(s.gameObjects, 41u);
    EXPECT_EQ(s.liveComponents, world->LiveComponentCount());
    EXPECT_NE(presentation->OverlayText().find("draw calls 1"), std::string::npos);
}

TEST_F(PresentationTest, HeadlessScreenshotFailsWithAWarning) {
    const auto path = std::filesystem::temp_directory_path() / "rumblow_headless_shot.png";
    // A file left by an earlier run would make the check below fail for the wrong reason.
    std::filesystem::remove(path);
    EXPECT_FALSE(presentation->SaveScreenshot(path.string()));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(PresentationTest, DemoSceneBuildsAndRunsHeadless) {
    SceneManager::RegisterScene("PresentationDemo", [](Scene& s) { BuildPresentationDemo(s); });
    SceneManager::LoadScene("PresentationDemo");
    Frames(30);
    // The bounds are loose so the demo can change a little: too few calls suggests an empty
    // picture, too many suggests that batching has stopped working.
    EXPECT_GT(presentation->lastFrame().drawCalls, 5);
    EXPECT_LT(presentation->lastFrame().drawCalls, 40);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST(PresentationFallbackTest, NoDisplayFallsBackToHeadlessAndSaysWhy) {
    // Set before Create, so SDL sees it when choosing a driver. Unlike offscreen in the table
    // above, dummy ends up headless even when asked for by name.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Must exist before Create, which logs the reason for the fallback.
    engine::LogCapture log;
    engine::PresentationConfig cfg;
    cfg.headless = false;
    auto p = engine::Presentation::Create(cfg);
    EXPECT_TRUE(p->headless());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "running headless"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace

namespace {

// A headless run nobody watches may skip drawing; the frame still runs and is counted.
TEST(PresentationHeadlessDrawTest, SkippingTheDrawLeavesTheGameFrameAndDrawsNothing) {
    for (const bool draw : {true, false}) {
        // Each pass builds its own world, so static state left by the one before is cleared first.
        engine::ResetStaticState();
        engine::World world;
        engine::PresentationConfig cfg;
        cfg.headless = true;
        cfg.drawHeadless = draw;
        auto presentation = engine::Presentation::Create(cfg);
        world.AddSystem(*presentation);
        engine::GameObject::Create("Camera")->AddComponent<engine::Camera>()->transform().SetPosition({0, 2, -10});
        engine::SpawnMesh(present_testing::Barrel(), "Barrel")->transform().SetPosition({0, 0, 5});
        world.Frame(0.05f);
        const engine::FrameStats& s = presentation->lastFrame();
        // Only the draw count depends on the setting; the steps and objects below must be the same
        // in both passes.
        EXPECT_EQ(s.drawCalls, draw ? 1 : 0) << (draw ? "drawing" : "not drawing");
        EXPECT_EQ(s.fixedSteps, 2);
        EXPECT_EQ(s.gameObjects, 2u);
        // Locals are destroyed in reverse order, so the presentation goes before the world and
        // must be detached while both still exist.
        world.RemoveSystem(*presentation);
    }
    engine::ResetStaticState();
}

}  // namespace
