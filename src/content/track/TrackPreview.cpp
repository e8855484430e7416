#include "content/track/TrackPreview.h"

#include <algorithm>
#include <optional>

#include "common/Simple3dCamera.h"
#include "content/track/TrackTemplate.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "platform/render/Models.h"
#include "platform/render/Rendering.h"
#include "track/RaceProgress.h"
#include "track/RandomTrackController.h"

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
        if (auto* t = track.Get()) _spawn = t->SpawnTrack();
    }
    void Update() override {
        Track::RandomTrackController* t = track.Get();
        engine::GameObject* c = car.Get();
        if (!t || !c || !_spawn.IsCompleted()) return;
        Track::Spline* spline = Track::RandomTrackController::SplineInstance.Get();
        if (!spline) return;
        _elapsed += engine::Time::deltaTime();
        if (_elapsed > startDelay) _distance = std::min(_distance + speed * engine::Time::deltaTime(), spline->Length());
        const Track::CurveSample s = spline->GetSampleAtDistance(_distance);
        c->transform().SetPositionAndRotation(s.location + engine::Vec3::up * 0.05f, s.rotation);
        const auto& waypoints = t->GetWaypoints();
        int passed = -1;
        for (const auto& w : waypoints)
            if (engine::Vec3::Dot(s.location - w.position, w.tangent) >= 0) passed = w.waypointIndex;
        _shredderWaypoint = passed - shredderLag;
    }

private:
    engine::Task<> _spawn;
    float _distance = 0;
    float _elapsed = 0;
    std::optional<int> _shredderWaypoint = -1;
};

}  // namespace

void BuildTrackPreview(engine::Scene&) {
    engine::Random::InitState(g_options.seed);
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogColor = {0.93f, 0.78f, 0.58f, 1};
    engine::RenderSettings::fogStartDistance = 60;
    engine::RenderSettings::fogEndDistance = 420;
    engine::RenderSettings::ambientLight = {0.52f, 0.46f, 0.42f, 1};

    engine::GameObject* sun = engine::GameObject::Create("Sun");
    sun->AddComponent<engine::Light>()->color = {1.0f, 0.93f, 0.80f, 1};
    sun->transform().SetEulerAngles({48, -35, 0});

    engine::GameObject* trackObject = engine::Instantiate(TrackTemplate());

    engine::GameObject* car = engine::Models::SpawnCar(engine::VehicleLook{}, "PreviewCar");
    engine::GameObject* followPoint = engine::GameObject::Create("CameraFollowPoint", &car->transform());
    followPoint->transform().SetLocalPosition({0, 1.0f, 9});

    engine::GameObject* camObject = engine::GameObject::Create("Main Camera");
    camObject->SetTag("MainCamera");
    auto* camera = camObject->AddComponent<engine::Camera>();
    camera->fieldOfView = 60;
    camera->farClipPlane = 1500;
    camera->backgroundColor = {0.93f, 0.78f, 0.58f, 1};
    camObject->transform().SetPosition({0, 6, 11});
    camObject->transform().LookAt(engine::Vector3(0, 0, -10));
    auto* follow = camObject->AddComponent<Simple3dCamera>();
    follow->followTarget = car;
    follow->followTargetInfrontOfCar = followPoint;
    follow->_cameraOffset = {0, 5.5f, -11};
    follow->_rotateSpeed = 60;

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
