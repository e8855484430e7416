/*
 * Builds a scene in which a car is placed along the track's centre line frame by frame, with no
 * driver or race behind it. Registering stores the options in a file-wide variable and hands the
 * scene manager the build function, which reads them when the scene is built. The build sets the
 * random seed, the obstacles and the stage number before it creates the track that depends on
 * them. From then on TrackPreviewRun starts the track's spawning, waits for it, moves the car and
 * answers the questions of IRaceProgress.
 */
#include "content/track/TrackPreview.h"

#include "content/race/ChaseCamera.h"
#include "content/track/Atmosphere.h"

#include <algorithm>
#include <optional>

#include "common/Simple3dCamera.h"
#include "content/models/Models.h"
#include "content/track/TrackTemplate.h"
#include "platform/Application.h"
#include "platform/DataFile.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "platform/render/Rendering.h"
#include "records/RaceProgress.h"
#include "session/EnemySpawnConfigController.h"
#include "session/EnemySpawner.h"
#include "session/SessionData.h"
#include "track/RandomTrackController.h"
#include "track/StageTuning.h"
#include "track/TrackTuning.h"

namespace OrvaneRumblow::Content {

namespace {

TrackPreviewOptions g_options;

// Stands in for the race: drives the car down the centre line once the track is complete and
// keeps a shredder a few waypoints behind it, so props appear ahead and go back to their pools.
class TrackPreviewRun : public engine::Behaviour, public Track::IRaceProgress {
public:
    engine::Ref<Track::RandomTrackController> track;
    engine::Ref<engine::GameObject> car;
    float speed = 24;
    float startDelay = 1.0f;
    int shredderLag = 6;

    [[nodiscard]] const engine::Transform* FirstHumanVehicle() const override {
        return car ? &car.Get()->transform() : nullptr;
    }
    [[nodiscard]] std::optional<int> ShredderCurrentWaypoint() const override { return _shredderWaypoint; }

protected:
    void Start() override {
        // The task is kept in a member so that Update can ask each frame whether the track is
        // complete.
        if (auto* t = track.Get()) _spawn = t->SpawnTrack();
    }
    void Update() override {
        Track::RandomTrackController* t = track.Get();
        engine::GameObject* c = car.Get();
        if (!t || !c || !_spawn.IsCompleted()) return;
        Track::Spline* spline = Track::RandomTrackController::SplineInstance.Get();
        if (!spline) return;
        _elapsed += engine::Time::deltaTime();
        // The clock starts once the track is complete, so the delay is counted from there. At 24
        // m/s a frame of 0.02 s adds 0.48 m, and the clamp to the length parks the car at the end.
        if (_elapsed > startDelay) _distance = std::min(_distance + speed * engine::Time::deltaTime(), spline->Length());
        const Track::CurveSample s = spline->GetSampleAtDistance(_distance);
        c->transform().SetPositionAndRotation(s.location + engine::Vec3::up * 0.05f, s.rotation);
        // Waypoints are passed in order; a bend can put later ones "behind" the car too.
        const auto& waypoints = t->GetWaypoints();
        // _passed is the index of the last waypoint behind the car, -1 before the first. A
        // negative dot product means the car is still short of the next one, which ends the loop;
        // several can be passed in one long frame, and the index never goes back.
        while (_passed + 1 < static_cast<int>(waypoints.size())) {
            const auto& next = waypoints[static_cast<std::size_t>(_passed + 1)];
            if (engine::Vec3::Dot(s.location - next.position, next.tangent) < 0) break;
            ++_passed;
        }
        // With 10 passed and a lag of 6 the shredder is at 4. Near the start the result is
        // negative, such as -7 before the first waypoint.
        _shredderWaypoint = _passed - shredderLag;
    }

private:
    engine::Task<> _spawn;
    float _distance = 0;
    float _elapsed = 0;
    int _passed = -1;
    std::optional<int> _shredderWaypoint = -1;
};

// A sample stage's obstacles, so the viewer shows the hazard kinds laid on the road as well.
void UsePreviewSpawns() {
    EnemySpawnConfig config;
    const std::string path = engine::Application::assetsPath() + "/track/preview_spawns.json";
    engine::LoadDataFile(path, "Preview spawns", config, config);
    auto& controller = EnemySpawnConfigController::Instance();
    // The one sample config replaces the whole world 1 list, and this comes before the two calls
    // that make the controller and the spawner take up their configs.
    controller._spawnConfigsWorld1.EnemySpawnConfigs = {config};
    controller.InitSpawnConfigs();
    EnemySpawner::Instance().ReloadConfigs();
}

}  // namespace

void BuildTrackPreview(engine::Scene&) {
    engine::Random::InitState(g_options.seed);
    UsePreviewSpawns();
    // The track reads its stage from the run, as in a race.
    SessionData::Instance().raceData.finishedMiniraces = std::max(1, g_options.stage) - 1;
    const Track::StageLook look = Track::TrackTuning::Shipped().ForStage(Track::CurrentStageNumber()).look;
    ApplyStageAtmosphere(look);
    CreateStageSun(look);

    engine::GameObject* trackObject = engine::Instantiate(TrackTemplate());

    engine::GameObject* car = Models::SpawnCar(VehicleLook{}, "PreviewCar");
    engine::GameObject* followPoint = engine::GameObject::Create("CameraFollowPoint", &car->transform());
    // As a child of the car it keeps its place 9 m along the car's forward axis, through bends as
    // well.
    followPoint->transform().SetLocalPosition({0, 1.0f, 9});

    Simple3dCamera* follow = &CreateChaseCamera();
    follow->GetComponent<engine::Camera>()->backgroundColor = look.sky;
    follow->transform().SetPosition({0, 6, 11});
    follow->transform().LookAt(engine::Vector3(0, 0, -10));
    follow->followTarget = car;
    follow->followTargetInfrontOfCar = followPoint;

    auto* run = engine::GameObject::Create("TrackPreview")->AddComponent<TrackPreviewRun>();
    run->track = trackObject->GetComponent<Track::RandomTrackController>();
    run->car = car;
    run->speed = g_options.carSpeed;
    run->shredderLag = g_options.shredderLag;
}

void RegisterTrackPreviewScene(std::uint64_t seed) {
    TrackPreviewOptions options;
    options.seed = seed;
    RegisterTrackPreviewScene(options);
}

void RegisterTrackPreviewScene(const TrackPreviewOptions& options) {
    g_options = options;
    engine::SceneManager::RegisterScene(c_trackPreviewScene, BuildTrackPreview);
}

}  // namespace OrvaneRumblow::Content
