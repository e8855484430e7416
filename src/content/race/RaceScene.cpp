#include "content/race/RaceScene.h"

#include "common/Simple3dCamera.h"
#include "content/popups/PausePopup.h"
#include "content/popups/PopupTemplates.h"
#include "content/popups/ResultScreenPopup.h"
#include "content/race/ChaseCamera.h"
#include "content/race/DeveloperKeys.h"
#include "content/race/RaceTemplates.h"
#include "content/race/StageStartCurtain.h"
#include "content/track/Atmosphere.h"
#include "content/track/TrackTemplate.h"
#include "content/ui/PauseButton.h"
#include "content/ui/RaceHud.h"
#include "content/vehicles/VehicleTemplates.h"
#include "framework/popups/PopupOpener.h"
#include "framework/popups/PopupSceneLoader.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Settings.h"
#include "platform/render/Rendering.h"
#include "platform/ui/Widgets.h"
#include "run/KillCounter.h"
#include "run/RaceCoordinator.h"
#include "run/RacePause.h"
#include "session/GlobalObjectPool.h"
#include "track/StageTuning.h"
#include "track/TrackTuning.h"
#include "vehicles/HumanController.h"

namespace OrvaneRumblow::Content {

using engine::GameObject;

namespace {

KeyboardKey* Key(GameObject& parent, const char* name, engine::KeyCode code, engine::KeyCode alternate) {
    auto* k = GameObject::Create(name, &parent.transform())->AddComponent<KeyboardKey>();
    k->_keyCode = code;
    k->_alternateKeyCode = alternate;
    return k;
}

HumanController* BuildPlayerInput() {
    GameObject* obj = GameObject::Create("PlayerInput");
    auto* input = obj->AddComponent<HumanController>();
    input->_forwardKey = Key(*obj, "ForwardKey", engine::KeyCode::W, engine::KeyCode::UpArrow);
    input->_backKey = Key(*obj, "BackKey", engine::KeyCode::S, engine::KeyCode::DownArrow);
    input->_leftKey = Key(*obj, "LeftKey", engine::KeyCode::A, engine::KeyCode::LeftArrow);
    input->_rightKey = Key(*obj, "RightKey", engine::KeyCode::D, engine::KeyCode::RightArrow);
    input->_actionKey = Key(*obj, "ActionKey", engine::KeyCode::Space, engine::KeyCode::None);
    return input;
}

PopupOpener* Opener(const char* name, const engine::Template& popup) {
    auto* opener = GameObject::Create(name)->AddComponent<PopupOpener>();
    opener->popupTemplate = popup;
    return opener;
}

// The pools live and die with the race scene: every stage makes fresh copies. Pooled vehicles
// find the stage's coordinator when they are made and hold the stage's waypoints, and health
// bars sit on the stage's canvas, so copies carried over from an earlier stage would report to
// a coordinator that is gone and steer by a track that is gone.
void BuildPools() {
    if (GlobalObjectPool::HasInstance()) {
        // One left over from another scene (or made on demand) would make ours a duplicate that
        // removes itself, and the stage would have no enemies.
        engine::Log::Info("Race scene replaces the global object pool left from an earlier scene");
        engine::World::Current().DestroyImmediate(GlobalObjectPool::Instance().gameObject());
    }
    GameObject* obj = GameObject::Create("GlobalObjectPool");
    auto* pools = obj->AddComponent<GlobalObjectPool>();
    pools->_dontDestroyOnLoad = false;
    pools->_poolInfos = RacePoolInfos();
}

void BuildRaceScene(engine::Scene&) {
    // The scene is built afresh for every stage, so its light is the stage's own.
    const Track::StageLook look = Track::TrackTuning::Shipped().ForStage(Track::CurrentStageNumber()).look;
    ApplyStageAtmosphere(look);
    CreateStageSun(look);

    GameObject::Create("PopupSceneLoader")->AddComponent<Orvane::PopupSceneLoader>();

    // The coordinator comes first, so that everything woken after it (pooled vehicles among
    // them) finds it.
    auto* coordinator = GameObject::Create("RaceCoordinator")->AddComponent<RaceCoordinator>();
    coordinator->gameObject().AddComponent<KillCounter>();
    BuildPools();
    GameObject::Create("StageStartCurtain")->AddComponent<StageStartCurtain>()->coordinator = coordinator;
    AddDeveloperKeys();

    coordinator->_randomTrackTemplate = TrackTemplate();
    coordinator->_car1Reference = PlayerCarTemplate();
    coordinator->_car2Reference = PlayerCarTemplate();
    coordinator->_worldShredderTemplate = WorldShredderTemplate();
    Simple3dCamera& camera = CreateChaseCamera();
    camera.GetComponent<engine::Camera>()->backgroundColor = look.sky;
    // Until the car is placed the camera has nothing to follow. It waits where it will stand
    // behind the car at the start (the track leaves the origin heading −z, the shredder's wall
    // behind it), so that a stage set up in view, after the ability choice, builds in front of
    // it and not around it: left at the origin it would stand in the road's first slab.
    camera.transform().SetPosition({0, 5, 0.5f});
    camera.transform().LookAt(engine::Vector3(0, 1, -6));
    coordinator->_singlePlayerCamera = &camera;
    coordinator->_useRubberBand = true;
    if (engine::Settings::GetBool(c_raceAutopilotSetting, false))
        coordinator->_autopilotPlayer = true;
    else
        coordinator->_inputControllerP1 = BuildPlayerInput();
    coordinator->_chooseNewAbilityPopupOpener = Opener("ChooseNewAbilityPopupOpener", ChooseNewAbilityPopupTemplate());
    coordinator->_healOrNewAbilityPopupOpener = Opener("HealOrNewAbilityPopupOpener", HealOrNewAbilityPopupTemplate());
    coordinator->_resultScreenPopupOpener = Opener("ResultScreenPopupOpener", ResultScreenPopupTemplate());

    GameObject* canvas = GameObject::Create("RaceCanvas");
    canvas->AddComponent<engine::Canvas>();
    coordinator->healthBarCanvas = canvas;
    GameObject& hud = BuildRaceHud(*canvas);
    auto* pause = coordinator->gameObject().AddComponent<RacePause>();
    pause->_raceCoordinator = coordinator;
    pause->_pausePopupTemplate = PausePopupTemplate();
    AddPauseButton(hud, *pause);

    engine::Instantiate(FinishCelebrationTemplate());
}

}  // namespace

void RegisterRaceScene() { engine::SceneManager::RegisterScene(c_raceScene, BuildRaceScene); }

}  // namespace OrvaneRumblow::Content
