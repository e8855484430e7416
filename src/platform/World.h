#pragma once
// The world: scenes, the component hook lists, clocks, routines and the frame loop.
// One world is current at a time (the game's, or a test's); the static helpers (Time,
// SceneManager, FindObjectOfType, Destroy, Instantiate) act on it.
//
// Systems (physics, renderer, audio, input) plug into the loop through WorldSystem without the
// world knowing what they are.

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/GameObject.h"
#include "platform/MainThreadQueue.h"
#include "platform/RoutineScheduler.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"

namespace engine {

/// A subsystem driven by the frame loop. Hooks run at the points named in World.cpp's frame order.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    /// After FixedUpdate of all components, once per fixed step (physics simulates here and
    /// delivers contact callbacks).
    virtual void FixedStep(float /*dt*/) {}
    /// Before the frame's fixed steps (input is read here).
    virtual void BeginFrame() {}
    /// After destruction, last thing in the frame.
    virtual void Render() {}
    /// Lower runs first.
    [[nodiscard]] virtual int Order() const { return 0; }
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The current world; it is an error to ask when none exists.
    static World& Current();
    static World* CurrentOrNull();

    /// Advances one frame by `unscaledDeltaSeconds` (see the frame order in World.cpp).
    void Frame(float unscaledDeltaSeconds);
    /// Runs `frames` frames of `dt` seconds each.
    void RunFrames(int frames, float dt = 1.0f / 60.0f);
    /// Runs frames of `dt` until `seconds` of unscaled time have passed.
    void RunSeconds(float seconds, float dt = 1.0f / 60.0f);

    [[nodiscard]] TimeState& time() { return _time; }
    [[nodiscard]] SceneManager& scenes() { return *_scenes; }
    [[nodiscard]] RoutineScheduler& routines() { return _routines; }
    [[nodiscard]] MainThreadQueue& mainThread() { return _mainThread; }
    [[nodiscard]] BackgroundWorkers& workers() { return _workers; }

    /// Queues work that stands between two frames of the world. While any is queued, a frame
    /// runs one slice of the oldest and draws, and nothing else moves: no clock, input,
    /// component, routine or physics step. `slice` returns true once the work is finished; work
    /// whose owner is destroyed is dropped unfinished. Whatever the next real frame reads was
    /// therefore finished at that frame in every run, however many slices it took, so long work
    /// can be cut into frames of a few milliseconds without moving anything the game sees.
    void RunBetweenFrames(const Object& owner, std::function<bool()> slice);
    /// Whether the next frame runs a slice instead of advancing the world.
    [[nodiscard]] bool HasWorkBetweenFrames() const { return !_betweenFrames.empty(); }

    /// The world does not own systems; remove them before they die.
    void AddSystem(WorldSystem& system);
    void RemoveSystem(WorldSystem& system);
    /// Hands a system to the world: it runs like an added one and is destroyed with the world,
    /// after every scene has been unloaded (components may still reach it while they go).
    WorldSystem& AdoptSystem(std::unique_ptr<WorldSystem> system);
    /// The first system of type T (added or adopted), or nullptr.
    template <class T>
    [[nodiscard]] T* FindSystem() const {
        for (WorldSystem* s : _systems)
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }

    // --- object model (used by GameObject, Component and the static helpers)
    void Destroy(GameObject& obj, float delaySeconds = 0.0f);
    void Destroy(Component& component);
    /// Destroys now instead of at the end of the frame (scene unload, world teardown).
    void DestroyImmediate(GameObject& obj);
    void DontDestroyOnLoad(GameObject& obj);
    /// Template and scene builds: objects made while a build is open wake together when the
    /// outermost build closes.
    void BeginBuild();
    void EndBuild();
    [[nodiscard]] bool building() const { return _buildDepth > 0; }
    void NoteCreated(GameObject& obj);

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    /// First object with this name that is active in the hierarchy.
    [[nodiscard]] GameObject* Find(std::string_view name) const;

    /// Number of components currently enabled and active (the frame-time overlay shows it).
    [[nodiscard]] std::size_t LiveComponentCount() const { return _liveComponents; }
    [[nodiscard]] std::size_t GameObjectCount() const;

    // Lifecycle transitions, called by GameObject / Component.
    void OnActivated(GameObject& root);
    void OnDeactivated(GameObject& root);
    void OnComponentAttached(Component& c);
    void OnComponentEnabledChanged(Component& c, bool enabled);

private:
    /// Awakes and enables what the list holds; the list may be changed (refs are taken first).
    void Wake(std::vector<Ref<GameObject>>& objects);
    // Lists for the walks above, kept for their storage, so that taking a pooled object out and
    // putting it back allocates nothing. A walk started inside another (an OnEnable that
    // activates something) takes another list.
    std::vector<Ref<GameObject>> TakeObjectList();
    void GiveObjectList(std::vector<Ref<GameObject>>&& list);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void RunPendingStarts();
    template <class Fn>
    void ForEachLive(std::size_t hook, Fn&& call);
    void FlushDestroyed();
    void TearDown(GameObject& obj);
    void TearDownComponent(Component& c);
    void CompactUpdateList();
    template <class Fn>
    void ForEachObject(bool includeInactive, Fn&& fn) const;

    /// Runs a slice of the oldest live work between frames; false when there was none.
    bool RunSliceBetweenFrames();

    struct WorkBetweenFrames {
        Ref<const Object> owner;
        std::function<bool()> slice;
    };

    TimeState _time;
    RoutineScheduler _routines;
    MainThreadQueue _mainThread;
    BackgroundWorkers _workers;
    std::deque<WorkBetweenFrames> _betweenFrames;
    std::unique_ptr<SceneManager> _scenes;
    std::vector<WorldSystem*> _systems;
    std::vector<std::unique_ptr<WorldSystem>> _ownedSystems;

    // Enabled, awake, active components in the order they were enabled, one list per step hook
    // (null where removed): a component leaves a hook's list once it shows it has no such hook,
    // so a pass walks only the components that do something in it.
    std::array<std::vector<Component*>, Component::kStepHooks> _hookLists;
    std::array<std::size_t, Component::kStepHooks> _hookHoles{};
    std::size_t _liveComponents = 0;
    std::vector<Ref<Component>> _pendingStart;
    std::vector<Ref<GameObject>> _destroyQueue;
    std::vector<Ref<Component>> _componentDestroyQueue;
    struct DelayedDestroy {
        Ref<GameObject> obj;
        double at;
    };
    std::vector<DelayedDestroy> _delayedDestroy;
    std::vector<Ref<GameObject>> _built;  // created while a build is open
    std::vector<std::vector<Ref<GameObject>>> _spareObjectLists;
    std::vector<Ref<Component>> _startBatch;  // RunPendingStarts' working list, kept for its storage
    int _buildDepth = 0;
    World* _previous = nullptr;
};

// ---- static helpers over the current world

void Destroy(GameObject* obj, float delaySeconds = 0.0f);
void Destroy(Component* component);
void DontDestroyOnLoad(GameObject& obj);

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return World::Current().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return World::Current().FindObjectsOfType<T>(includeInactive);
}

// ---- template definitions

template <class Fn>
void World::ForEachObject(bool includeInactive, Fn&& fn) const {
    auto visitScene = [&](const Scene& scene) {
        for (auto& obj : scene.objects()) {
            if (obj->IsDestroyPending()) continue;
            if (!includeInactive && !obj->activeInHierarchy()) continue;
            if (!fn(*obj)) return false;
        }
        return true;
    };
    for (auto& s : _scenes->loadedScenes())
        if (!visitScene(*s)) return;
    visitScene(SceneManager::PersistentScene());
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    ForEachObject(includeInactive, [&](GameObject& obj) {
        if (auto* t = obj.GetComponent<T>()) {
            found = t;
            return false;
        }
        return true;
    });
    return found;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    ForEachObject(includeInactive, [&](GameObject& obj) {
        for (auto* t : obj.GetComponents<T>()) out.push_back(t);
        return true;
    });
    return out;
}

}  // namespace engine
