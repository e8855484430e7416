/*
 * Builds the screens around a run from code: the builders here make a canvas, lay out widgets
 * around its centre at (0, 0), and hand the screen's component the pieces it needs.
 * RegisterFlowScenes ties builders to scene names. The splash builder also creates the
 * process-wide managers, so it must run before the other scenes unless AddProcessManagers is
 * called separately. One of those managers is the scene loader, whose cross-fade hides the change
 * between screens. Later siblings draw over earlier ones, so the order of the Add calls is also
 * the drawing order.
 */
#include "content/scenes/FlowScenes.h"

#include <string>
#include <vector>

#include "content/menu/MenuScene.h"
#include "content/scenes/ScreenLook.h"
#include "framework/RemoteConfigManager.h"
#include "framework/RemoteManager.h"
#include "framework/ads/AdsManager.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/analytics/PlayerStateManager.h"
#include "framework/iap/IapManager.h"
#include "framework/popups/Popup.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/anim/Animator.h"
#include "platform/ui/FitOnScreen.h"
#include "platform/ui/Widgets.h"
#include "run/RaceLoader.h"
#include "run/SceneLoader.h"
#include "run/Splash.h"
#include "run/TutorialScreen.h"
#include "save/SaveGameInfo.h"
#include "session/GameModeSessionData.h"
#include "session/SessionData.h"
#include "ui/menu/SoundSettings.h"

namespace OrvaneRumblow::Content {

namespace {

using engine::Button;
using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::Ref;
using engine::Text;
using engine::Vector2;
using namespace Look;

constexpr int c_screenCanvasOrder = 0;
constexpr int c_fadeCanvasOrder = 1000;  // above the popups, which sit at 100
// Sets the length of both fades and, through StartTime, the loader's wait before it changes scene:
// 0.35 + 0.05 = 0.4 s. Change it here and the three stay in step.
constexpr float c_fadeSeconds = 0.35f;

// ---- the cross-fade

void AddCrossfade(GameObject& loaderObject, SceneLoader& loader) {
    // The fade hangs under the loader's own object, so it moves and lives with the loader. A
    // curtain owned by a scene would vanish with that scene in the middle of the change.
    GameObject* fade = GameObject::Create("Crossfade", &loaderObject.transform());
    fade->AddComponent<engine::Canvas>()->sortingOrder = c_fadeCanvasOrder;
    GameObject* curtainObject = GameObject::Create("Curtain", &fade->transform());
    auto* curtain = curtainObject->AddComponent<Image>();
    curtain->size = {4000, 4000};
    curtain->cornerRadius = 0;
    curtain->color = {0, 0, 0, 0};
    // While it covers the screen it also takes the taps, so nothing is pressed mid-change.
    curtain->raycastTarget = true;
    // Starts switched off, because a clear image that takes taps would block the screen without
    // being seen. The alpha setter below switches it on once it begins to show.
    curtain->SetEnabled(false);

    auto* animator = fade->AddComponent<engine::Animator>();
    const Ref<Image> image(curtain);
    // Drives the curtain from the animation curves. Besides setting the alpha it keeps the image
    // enabled only above 0.001, so at 0 it stops taking taps and at 0.5 it takes them. The Ref is
    // tested on each call because the states keep this function and could outlive the image.
    auto alpha = [image](float a) {
        if (!image) return;
        image->color.a = a;
        const bool visible = a > 0.001f;
        if (image->enabled() != visible) image->SetEnabled(visible);
    };
    // The resting state, a constant alpha of 0, which FadeOut names as its follower.
    animator->AddState({"Clear", 0, false, "", {{engine::AnimationCurve::Constant(0, 0, 0), alpha}}});
    // No follower is named, so the curtain stays at the last value, fully black, until the end
    // trigger arrives. Naming "Clear" here would uncover the screen while the scenes are being
    // swapped.
    animator->AddState(
        {"FadeIn", c_fadeSeconds, false, "", {{engine::AnimationCurve::EaseInOut(0, 0, c_fadeSeconds, 1), alpha}}});
    animator->AddState(
        {"FadeOut", c_fadeSeconds, false, "Clear", {{engine::AnimationCurve::EaseInOut(0, 1, c_fadeSeconds, 0), alpha}}});
    // The empty source name ties neither trigger to a particular state, so a fade can be asked for
    // whichever state the animator is in.
    animator->AddTransition({"", SceneLoader::c_startTrigger, "FadeIn"});
    animator->AddTransition({"", SceneLoader::c_endTrigger, "FadeOut"});

    MenuTransition crossfade;
    crossfade.TransitionAnimator = animator;
    crossfade.StartTime = c_fadeSeconds + 0.05f;  // fully black before the old scene goes
    crossfade.EndTime = 0;
    crossfade.TransitionType = TransitionType::Crossfade;
    // The list receives a copy, so every field has to be set before this line.
    loader.Transitions.push_back(crossfade);
}

// ---- shared pieces

GameObject& AddScreenCanvas(const std::string& name) {
    // Done for each screen, so that builders can use the "flow_" sprite names straight after this
    // call, whichever scene is built first.
    RegisterSprites();
    GameObject* root = GameObject::Create(name);
    root->AddComponent<engine::Canvas>()->sortingOrder = c_screenCanvasOrder;
    return *root;
}

/// A full-screen layer that the frame's pieces are laid out in.
GameObject& AddLayer(GameObject& parent, const std::string& name) {
    // The layer is the 960 x 540 layout size and is shrunk as one piece where the screen is
    // narrower. On a 540-unit-wide upright canvas that is 540 / 960 = 0.5625, and a 4000-unit
    // backdrop inside it still spans 2250 units, enough to cover the screen.
    auto* layer = Add<engine::Widget>(parent, name, {0, 0}, {c_width, c_height});
    layer->gameObject().AddComponent<engine::FitOnScreen>()->margin = {0, 0};
    return layer->gameObject();
}

/// Centred lines, one label each (a block of text would be left-aligned inside its box).
void AddLines(GameObject& parent, const std::string& name, const std::vector<std::string>& lines, float firstY,
              float lineHeight, float fontSize, Color color = c_text, float x = 0) {
    // firstY is the centre of the first line, not the top of the block. The lore story starts at
    // -165 with a line height of 38, so its three lines sit at -165, -127 and -89. An empty list
    // adds nothing.
    float y = firstY;
    for (const std::string& line : lines) {
        AddText(parent, name, line, {x, y}, {c_width - 60, lineHeight}, fontSize, color);
        y += lineHeight;
    }
}

/// The player's car seen from above, nose up.
void AddCar(GameObject& parent, const std::string& name, Vector2 at, Color body, float scale = 1) {
    // Every offset, size and corner radius below is multiplied by scale, so a smaller car keeps
    // its proportions; a new part must do the same. The wheels come first so that the body covers
    // their inner halves: they reach 34 + 7 = 41 units from the middle and the body 31, leaving 10
    // showing on each side.
    auto* car = Add<engine::Widget>(parent, name, at, {70 * scale, 120 * scale});
    GameObject& c = car->gameObject();
    const Color tyre{0.06f, 0.06f, 0.07f, 1};
    for (float x : {-34.0f, 34.0f})
        for (float y : {-34.0f, 34.0f}) AddImage(c, "Wheel", {x * scale, y * scale}, {14 * scale, 28 * scale}, tyre, 4 * scale);
    AddImage(c, "Body", {0, 0}, {62 * scale, 116 * scale}, body, 16 * scale);
    AddImage(c, "Windscreen", {0, -14 * scale}, {46 * scale, 22 * scale}, {0.75f, 0.9f, 1.0f, 0.9f}, 6 * scale);
    AddImage(c, "Turret", {0, 18 * scale}, {30 * scale, 30 * scale}, {0.2f, 0.22f, 0.25f, 1}, 0, "flow_round");
    AddImage(c, "Barrel", {0, 0}, {8 * scale, 30 * scale}, {0.15f, 0.16f, 0.18f, 1}, 2 * scale);
}

/// A stretch of road running up the screen with dashed lane lines.
void AddRoad(GameObject& parent, float width) {
    // The shoulder is 24 units wider than the road and lies under it, so 12 show on each side.
    // Lane lines at a sixth of the width either side of the middle make three equal lanes: a
    // 300-unit road has them at -50 and 50. The dashes reach 4 * 70 + 18 = 298 units up and down,
    // past the layout's half height of 270.
    AddImage(parent, "RoadShoulder", {0, 0}, {width + 24, 4000}, {0.55f, 0.4f, 0.25f, 1}, 0);
    AddImage(parent, "Road", {0, 0}, {width, 4000}, c_road, 0);
    for (float x : {-width / 6, width / 6})
        for (int i = -4; i <= 4; ++i)
            AddImage(parent, "LaneMark", {x, static_cast<float>(i) * 70}, {6, 36}, {c_laneMark.r, c_laneMark.g, c_laneMark.b, 0.7f}, 2);
}

/// The road out of town along the bottom of the screen.
void AddRoadAcross(GameObject& parent) {
    // Centred at 205 and 130 high, the road runs from 140 to 270, which is the bottom edge of the
    // 540-unit layout. The edge strip covers 135 to 141, overlapping the road by one unit so no
    // gap shows between them.
    AddImage(parent, "Road", {0, 205}, {4000, 130}, c_road, 0);
    AddImage(parent, "RoadEdge", {0, 138}, {4000, 6}, {0.55f, 0.4f, 0.25f, 1}, 0);
    for (int i = -7; i <= 7; ++i)
        AddImage(parent, "LaneMark", {static_cast<float>(i) * 90, 205}, {44, 6},
                 {c_laneMark.r, c_laneMark.g, c_laneMark.b, 0.8f}, 2);
}

Text* AddTapHint(GameObject& parent, const std::string& text) {
    return AddText(parent, "TapHint", text, {0, 236}, {600, 34}, 24, c_dimText);
}

// ---- Splash

void BuildSplash(engine::Scene&) {
    // The managers come before the screen, and the Splash component goes on last, once they and
    // the labels exist.
    AddProcessManagers();
    GameObject& root = AddScreenCanvas("SplashScreen");
    AddDesertScenery(root);
    // As wide as the word: an upright phone's 540-unit canvas shrinks it only as much as it must.
    AddText(root, "Title", "RUMBLOW", {0, -60}, {660, 110}, 104, c_gold)
        ->gameObject()
        .AddComponent<engine::FitOnScreen>()
        ->margin = {0, 0};
    AddText(root, "Tagline", "OUTRUN THE SHREDDER", {0, 20}, {800, 40}, 30, c_text);
    AddText(root, "Status", "Starting up...", {0, 200}, {600, 34}, 22, c_dimText);
    root.AddComponent<Splash>();
}

// ---- Tutorial

GameObject& BuildLoreFrame(GameObject& frame) {
    // The sun is moved from its usual -330 because its 85-unit radius would reach -415 there and
    // run into the shredder's teeth, which cover -420 to -360. At -150 it spans -235 to -65, clear
    // of them.
    AddDesertScenery(frame, -150);
    // The wall of destruction closing in from the left, teeth first.
    AddImage(frame, "Shredder", {-500, 0}, {200, 4000}, {0.35f, 0.05f, 0.05f, 1}, 0);
    // Teeth 60 units high stand 64 apart, so nine of them cover -286 to 286, a little more than
    // the layout's height.
    for (int i = -4; i <= 4; ++i)
        AddImage(frame, "ShredderTooth", {-390, static_cast<float>(i) * 64}, {60, 60}, c_danger, 0, "flow_star");
    AddSideCar(frame, {230, 150});
    AddImage(frame, "Panel", {60, -150}, {680, 200}, {0, 0, 0, 0.6f}, 18);
    AddText(frame, "Title", "THE SHREDDER IS COMING", {60, -215}, {660, 52}, 42, c_danger);
    AddLines(frame, "Story",
             {"A wall of destruction is eating the world.", "Outrun it, blast the raiders in your way,",
              "and clear every stage to save what is left."},
             -165, 38, 26, c_text, 60);
    // The hint's object goes back to the caller, which passes it to TutorialScreen separately from
    // the frame.
    return AddTapHint(frame, "TAP TO CONTINUE")->gameObject();
}

// Builds both steering lessons. The flag picks the side of the road the car is on, the lit arrow,
// the glowing ring and the title, so the two frames cannot drift apart in layout.
void BuildSteerFrame(GameObject& frame, bool left) {
    AddBackdrop(frame, "Ground", c_ground);
    AddRoad(frame, 300);
    AddCar(frame, "PlayerCar", {left ? -60.0f : 60.0f, 60}, c_player);
    // The two steering buttons of the race screen, the one in use lit.
    const Color lit = c_gold;
    const Color idle{1, 1, 1, 0.35f};
    // Each arrow sits 13 units further out than its disc. The ring added below shares the centre
    // of the held button's disc and is 170 wide against 150, so it stands out by 10 units all
    // round.
    AddImage(frame, "LeftButtonBack", {-370, 150}, {150, 150}, {0, 0, 0, 0.45f}, 0, "flow_round");
    AddImage(frame, "LeftButton", {-383, 150}, {80, 80}, left ? lit : idle, 0, "flow_arrow_left");
    AddImage(frame, "RightButtonBack", {370, 150}, {150, 150}, {0, 0, 0, 0.45f}, 0, "flow_round");
    AddImage(frame, "RightButton", {383, 150}, {80, 80}, left ? idle : lit, 0, "flow_arrow_right");
    // The held button glows, as the race screen's does under a thumb.
    AddImage(frame, "Press", {left ? -370.0f : 370.0f, 150}, {170, 170}, {c_gold.r, c_gold.g, c_gold.b, 0.8f}, 0,
             "flow_ring");

    AddImage(frame, "Panel", {0, -185}, {760, 130}, {0, 0, 0, 0.6f}, 18);
    AddText(frame, "Title", left ? "HOLD LEFT TO STEER LEFT" : "HOLD RIGHT TO STEER RIGHT", {0, -212}, {740, 50}, 40,
            c_gold);
    AddText(frame, "Keys", "Keyboard: Left / Right arrows or A / D", {0, -160}, {740, 36}, 26);
    AddTapHint(frame, "Your car speeds up by itself.  TAP TO CONTINUE");
}

void BuildJoystickFrame(GameObject& frame) {
    AddBackdrop(frame, "Ground", c_ground);
    AddRoad(frame, 300);
    AddCar(frame, "PlayerCar", {30, 40}, c_player);
    // The handle is drawn 50 units right of the base's centre, and the car is right of the road's
    // middle to match. The two arrows stand 115 units either side of that centre, so moving the
    // base means moving all four images.
    AddImage(frame, "StickBase", {-330, 120}, {170, 170}, {1, 1, 1, 0.5f}, 0, "flow_ring");
    AddImage(frame, "StickHandle", {-280, 120}, {80, 80}, {1, 1, 1, 0.85f}, 0, "flow_round");
    AddImage(frame, "SlideLeft", {-445, 120}, {36, 46}, {1, 1, 1, 0.5f}, 0, "flow_arrow_left");
    AddImage(frame, "SlideRight", {-215, 120}, {36, 46}, {1, 1, 1, 0.5f}, 0, "flow_arrow_right");

    AddImage(frame, "Panel", {0, -175}, {800, 150}, {0, 0, 0, 0.6f}, 18);
    AddText(frame, "Title", "OR STEER WITH THE JOYSTICK", {0, -215}, {780, 50}, 40, c_gold);
    AddLines(frame, "Body", {"Touch the lower left and slide your thumb left or right.", "On a gamepad, use the left stick."},
             -165, 34, 25);
    AddTapHint(frame, "TAP TO CONTINUE");
}

void BuildFightFrame(GameObject& frame) {
    AddBackdrop(frame, "Ground", c_ground);
    AddRoad(frame, 300);
    // The car sits high enough that the tap hint under it never touches it.
    AddCar(frame, "PlayerCar", {-50, 115}, c_player);
    AddCar(frame, "Raider", {50, -25}, c_danger, 0.9f);
    for (int i = 0; i < 4; ++i) {
        // Steps the shots from the car up to the raider: the first is at (-36, 65) and the fourth
        // at (36, -31), by the raider's centre at (50, -25). Moving either car means changing
        // these steps as well.
        const Vector2 at{-36 + static_cast<float>(i) * 24, 65 - static_cast<float>(i) * 32};
        AddImage(frame, "TracerGlow", at, {18, 30}, {1.0f, 0.55f, 0.15f, 0.45f}, 8);
        AddImage(frame, "Tracer", at, {8, 22}, {1.0f, 0.95f, 0.75f, 1}, 3);
    }
    AddImage(frame, "Spark", {40, -15}, {60, 60}, {1.0f, 0.7f, 0.2f, 0.9f}, 0, "flow_star");
    for (float y : {-40.0f, 10.0f, 60.0f}) AddImage(frame, "Coin", {-100, y}, {30, 30}, c_gold, 0, "flow_round");

    AddImage(frame, "Panel", {0, -185}, {820, 140}, {0, 0, 0, 0.6f}, 18);
    AddText(frame, "Title", "YOUR GUN FIRES BY ITSELF", {0, -220}, {800, 50}, 40, c_gold);
    AddLines(frame, "Body", {"Dodge the hazards, grab coins and fuel,", "and reach the finish before the Shredder does!"},
             -172, 34, 25);
    AddTapHint(frame, "TAP TO RACE");
}

void BuildTutorial(engine::Scene&) {
    GameObject& root = AddScreenCanvas("TutorialScreen");
    auto* tutorial = root.AddComponent<TutorialScreen>();

    // Under the frames, so it takes every tap but is never seen.
    auto* tap = Add<Button>(root, "TapAnywhere", {0, 0}, {4000, 4000});
    // Touch, the space bar and the gamepad button all reach the same OnTapScreen call. The frames
    // are added after this button and so lie above it; a frame piece that takes taps would keep
    // them from it.
    tap->shortcutKey = engine::KeyCode::Space;
    tap->gamepadButton = engine::GamepadButton::South;
    const Ref<TutorialScreen> screen(tutorial);
    tap->onClick.Add([screen] {
        if (screen) screen->OnTapScreen();
    });

    // All the frames are built at once in the same place and none is switched off here.
    // TutorialScreen gets a pointer to each, and those pointers are filled in only after the
    // component was added, so its Awake must not count on them.
    GameObject& lore = AddLayer(root, "LoreFrame");
    tutorial->_loreTapHint = &BuildLoreFrame(lore);
    GameObject& frame1A = AddLayer(root, "TutorialFrame1A");
    BuildSteerFrame(frame1A, true);
    GameObject& frame1B = AddLayer(root, "TutorialFrame1B");
    BuildSteerFrame(frame1B, false);
    GameObject& frame2 = AddLayer(root, "TutorialFrame2");
    BuildJoystickFrame(frame2);
    GameObject& frame3 = AddLayer(root, "TutorialFrame3");
    BuildFightFrame(frame3);
    tutorial->_loreFrame = &lore;
    tutorial->_tutorialFrame1A = &frame1A;
    tutorial->_tutorialFrame1B = &frame1B;
    tutorial->_tutorialFrame2 = &frame2;
    tutorial->_tutorialFrame3 = &frame3;
}

// ---- RaceLoader

void BuildRaceLoader(engine::Scene&) {
    GameObject& root = AddScreenCanvas("RaceLoaderScreen");
    auto* loader = root.AddComponent<RaceLoader>();
    AddDesertScenery(root, -380);
    AddRoadAcross(root);
    AddSideCar(root, {360, 178});
    AddImage(root, "Panel", {0, -40}, {620, 230}, {0, 0, 0, 0.55f}, 20);
    // Left blank here; RaceLoader gets the label to fill in. The box is 10 units inside the panel
    // on every side.
    Text* guide = AddText(root, "GuideText", "", {0, -40}, {600, 210}, 44, c_gold);
    Text* loading = AddText(root, "LoadingText", "LOADING...", {0, 120}, {400, 34}, 24, c_dimText);
    loader->_guideText = guide;
    loader->_loadingText = loading;
}

void BuildNotEnoughEnergy(GameObject& root) {
    // The popup does not go through AddScreenCanvas, so it registers the sprites itself before the
    // energy icon names one.
    RegisterSprites();
    auto* popup = root.AddComponent<Orvane::Popup>();
    auto* backdrop = root.AddComponent<Image>();
    backdrop->size = {4000, 4000};
    backdrop->color = {0, 0, 0, 0.55f};
    backdrop->cornerRadius = 0;
    // Catches taps outside the panel, so the screen underneath cannot be pressed while the notice
    // is open.
    backdrop->raycastTarget = true;
    GameObject& panel = AddImage(root, "Panel", {0, 0}, {600, 330}, c_panel, 18)->gameObject();
    // Only the panel is fitted to the screen; the backdrop stays on the root at full size and
    // keeps covering everything.
    panel.AddComponent<engine::FitOnScreen>();
    popup->TitleLabel = AddText(panel, "Title", "OUT OF ENERGY", {0, -115}, {560, 56}, 42, c_gold);
    AddImage(panel, "EnergyIcon", {0, -45}, {60, 60}, c_gold, 0, "flow_star");
    AddText(panel, "Body", "Energy refills over time. Come back soon!", {0, 20}, {560, 40}, 26);
    Button* ok = AddBigButton(panel, "PositiveButton", "OK", {0, -28}, {220, 72}, 32);
    // Anchor and pivot are both the bottom centre, so the -28 lifts the button's lower edge 28
    // units above the panel's. In the 330-unit panel it spans 65 to 137 from the centre, below the
    // body text, which ends at 40.
    ok->anchor = {0.5f, 1};
    ok->pivot = {0.5f, 1};
    popup->PositiveButton = ok;
    // The action is stored in the popup it closes, so it holds a checked Ref and does nothing if
    // the popup is already gone.
    const Ref<Orvane::Popup> self(popup);
    popup->PositiveButtonAction = [self] {
        if (self) self->Destroy();
    };
}

}  // namespace

void AddProcessManagers() {
    // Before anything can make a sound: a player who turned the music or sound off hears
    // nothing from the first frame.
    SoundSettings::LoadAndApply();
    // Installed before the SaveGameInfo object exists, so that it is in place when that component
    // starts.
    Orvane::PlayerStateManager::InstallSaveGameInitializer();
    GameObject::Create("SaveGameInfo")->AddComponent<SaveGameInfo>();
    // Before remote configuration: the purchase manager listens for the catalogue it delivers.
    GameObject::Create("AdsManager")->AddComponent<Orvane::AdsManager>();
    GameObject::Create("IapManager")->AddComponent<Orvane::IapManager>();
    GameObject::Create("RemoteManager")->AddComponent<RemoteManager>();
    GameObject::Create("RemoteConfigManager")->AddComponent<Orvane::RemoteConfigManager>();
    GameObject* sessionObject = GameObject::Create("SessionData");
    // Both session components share one object, so the pointer between them stays good as long as
    // that object lives.
    auto* session = sessionObject->AddComponent<SessionData>();
    // The menu's play-mode flags live with the session state, so every race started from the
    // menu (or the tutorial) finds them.
    session->gameModeSessionData = sessionObject->AddComponent<GameModeSessionData>();
    GameObject::Create("AnalyticsManager")->AddComponent<Orvane::AnalyticsManager>();
    GameObject* loaderObject = GameObject::Create("SceneLoader");
    AddCrossfade(*loaderObject, *loaderObject->AddComponent<SceneLoader>());
}

const engine::Template& NotEnoughEnergyPopupTemplate() {
    // Made on the first call and shared by later ones, so the returned reference can be kept.
    static const engine::Template t("NotEnoughEnergyPopup", BuildNotEnoughEnergy);
    return t;
}

void RegisterFlowScenes() {
    // The tutorial and race loader builders create no managers, so a tool that opens either
    // directly has to call AddProcessManagers first.
    engine::SceneManager::RegisterScene(c_splashScene, BuildSplash);
    engine::SceneManager::RegisterScene(c_tutorialScene, BuildTutorial);
    engine::SceneManager::RegisterScene(c_menuScene, BuildMenuScene);
    engine::SceneManager::RegisterScene(c_raceLoaderScene, BuildRaceLoader);
}

}  // namespace OrvaneRumblow::Content
