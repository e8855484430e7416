#include "platform/World.h"

#include <cxxabi.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/Log.h"

namespace engine {

namespace {
World* g_current = nullptr;

// The component's class as written in the source, for messages.
std::string TypeName(const Component& c) {
    const char* mangled = typeid(c).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                 std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(mangled);
}

// Pre-order list of `root` and its descendants. With onlyActive, descendants whose own flag is
// off (and everything under them) are left out; the root is always in.
void CollectSubtree(GameObject& root, std::vector<Ref<GameObject>>& out, bool onlyActive) {
    out.emplace_back(&root);
    for (Transform* c : root.transform().children())
        if (!onlyActive || c->gameObject().activeSelf()) CollectSubtree(c->gameObject(), out, onlyActive);
}
}  // namespace

World::World() : _previous(g_current) {
    g_current = this;
    _scenes = std::make_unique<SceneManager>(*this);
}

World::~World() {
    assert(g_current == this && "worlds must be destroyed in reverse order of creation");
    _scenes->UnloadEverything();
    _routines.Clear();
    _scenes.reset();
    while (!_ownedSystems.empty()) {  // last adopted goes first
        RemoveSystem(*_ownedSystems.back());
        _ownedSystems.pop_back();
    }
    // Before the queue they post to goes away. A network exchange still under way is told to give
    // up rather than waited for: a silent server would hold the quit for its whole time-out.
    _workers.StopAndJoinAll();
    g_current = _previous;
}

World& World::Current() {
    assert(g_current && "no engine::World exists");
    return *g_current;
}

World* World::CurrentOrNull() { return g_current; }

void World::AddSystem(WorldSystem& system) {
    _systems.push_back(&system);
    std::stable_sort(_systems.begin(), _systems.end(),
                     [](const WorldSystem* a, const WorldSystem* b) { return a->Order() < b->Order(); });
}

void World::RemoveSystem(WorldSystem& system) { std::erase(_systems, &system); }

WorldSystem& World::AdoptSystem(std::unique_ptr<WorldSystem> system) {
    WorldSystem& s = *system;
    _ownedSystems.push_back(std::move(system));
    AddSystem(s);
    return s;
}

// =====================================================================================
// The frame. Everything the engine does per frame happens here, in this order:
//
//  1. Clocks: the frame's unscaled time is clamped to maximumDeltaTime; scaled time is that
//     times timeScale. realtimeSinceStartup advances by the unclamped time.
//  2. Systems' BeginFrame (input is read).
//  3. The main-thread queue: completions that worker threads posted run here.
//  4. Scene operations queued in earlier frames (loads wake their objects here).
//  5. Start() of components enabled since the last flush.
//  6. Fixed steps, as many as the scaled time owes (at most maxFixedStepsPerFrame; time owed
//     beyond that is dropped rather than spiralling). Each step: FixedUpdate() of every live
//     component, then the systems' FixedStep (physics simulates and delivers contacts), then
//     Start() of components spawned during the step.
//  7. Update() of every live component.
//  8. Routines and tasks whose waits are over.
//  9. LateUpdate() of every live component.
// 10. Destruction of what was destroyed this frame (OnDisable, then OnDestroy; Refs go null).
// 11. Systems' Render.
//
// "Live" means enabled, awake, started and active in the hierarchy; components become live in
// the order they were enabled, and run in that order. A component enabled during a phase first
// runs in the next one.
// =====================================================================================
void World::RunBetweenFrames(const Object& owner, std::function<bool()> slice) {
    if (slice) _betweenFrames.push_back({Ref<const Object>(&owner), std::move(slice)});
}

bool World::RunSliceBetweenFrames() {
    while (!_betweenFrames.empty() && !_betweenFrames.front().owner) _betweenFrames.pop_front();
    if (_betweenFrames.empty()) return false;
    // Moved out while it runs: a slice may queue more work, which goes behind it.
    WorkBetweenFrames work = std::move(_betweenFrames.front());
    _betweenFrames.pop_front();
    if (!work.slice()) _betweenFrames.push_front(std::move(work));
    // Work whose owner went during its slice is dropped now rather than at the next frame, so a
    // frame that finds the queue empty finds nothing left over.
    while (!_betweenFrames.empty() && !_betweenFrames.front().owner) _betweenFrames.pop_front();
    return true;
}

void World::Frame(float unscaledDeltaSeconds) {
    if (RunSliceBetweenFrames()) {
        for (WorldSystem* s : _systems) s->Render();
        return;
    }
    TimeState& t = _time;
    const float raw = std::max(0.0f, unscaledDeltaSeconds);
    const float dt = std::min(raw, t.maximumDeltaTime);
    ++t.frameCount;
    t.realtimeSinceStartup += raw;
    if (!t.paused) t.gameRealtime += raw;
    t.unscaledDeltaTime = dt;
    t.unscaledTime += dt;
    t.deltaTime = dt * t.timeScale;
    t.time += t.deltaTime;
    auto syncClock = [&] {
        _routines.SetClock({t.frameCount, t.time, t.realtimeSinceStartup, t.gameRealtime});
    };
    syncClock();

    for (WorldSystem* s : _systems) s->BeginFrame();

    _mainThread.Drain();
    _workers.Reap();

    _scenes->ProcessQueue();
    RunPendingStarts();

    t.fixedAccumulator += t.deltaTime;
    t.fixedStepsThisFrame = 0;
    const double step = t.fixedDeltaTime;
    while (t.fixedAccumulator + 1e-9 >= step && t.fixedStepsThisFrame < t.maxFixedStepsPerFrame) {
        t.inFixedStep = true;
        t.fixedTime += step;
        ForEachLive(Component::kFixedUpdateHook, [](Component& c) { c.FixedUpdate(); });
        for (WorldSystem* s : _systems) s->FixedStep(t.fixedDeltaTime);
        t.inFixedStep = false;
        t.fixedAccumulator -= step;
        ++t.fixedStepsThisFrame;
        RunPendingStarts();
    }
    if (t.fixedAccumulator >= step) t.fixedAccumulator = std::fmod(t.fixedAccumulator, step);

    ForEachLive(Component::kUpdateHook, [](Component& c) { c.Update(); });

    syncClock();
    _routines.Tick();

    ForEachLive(Component::kLateUpdateHook, [](Component& c) { c.LateUpdate(); });

    FlushDestroyed();
    CompactUpdateList();

    for (WorldSystem* s : _systems) s->Render();
}

void World::RunFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Frame(dt);
}

void World::RunSeconds(float seconds, float dt) {
    const double end = _time.unscaledTime + seconds - 1e-6;
    while (_time.unscaledTime < end) Frame(dt);
}

template <class Fn>
void World::ForEachLive(std::size_t hook, Fn&& call) {
    std::vector<Component*>& list = _hookLists[hook];
    const std::uint8_t unused = static_cast<std::uint8_t>(1u << hook);
    const std::size_t count = list.size();  // components enabled during the pass wait for the next
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (!c || !c->_started) continue;
        if (c->_unusedHooks & unused) {  // its last call reached the empty base version
            list[i] = nullptr;
            c->_hookIndex[hook] = static_cast<std::size_t>(-1);
            ++_hookHoles[hook];
            continue;
        }
        call(*c);
    }
}

void World::RunPendingStarts() {
    while (!_pendingStart.empty()) {
        std::vector<Ref<Component>> batch = std::move(_startBatch);
        batch.clear();
        batch.swap(_pendingStart);
        for (auto& ref : batch) {
            Component* c = ref.Get();
            if (!c || c->_started || !c->_enabledCalled) continue;
            c->_started = true;
            c->_inStart = true;
            c->Start();
            if (Component* still = ref.Get()) still->_inStart = false;
        }
        batch.clear();
        _startBatch = std::move(batch);
    }
}

// ---- lifecycle

void World::NoteCreated(GameObject& obj) { _built.emplace_back(&obj); }

void World::BeginBuild() { ++_buildDepth; }

void World::EndBuild() {
    assert(_buildDepth > 0);
    if (--_buildDepth > 0) return;
    std::vector<Ref<GameObject>> objects = TakeObjectList();
    objects.swap(_built);
    std::erase_if(objects, [](const Ref<GameObject>& ref) { return !ref; });
    for (auto& ref : objects) ref->_born = true;
    Wake(objects);
    GiveObjectList(std::move(objects));
}

std::vector<Ref<GameObject>> World::TakeObjectList() {
    if (_spareObjectLists.empty()) return {};
    std::vector<Ref<GameObject>> list = std::move(_spareObjectLists.back());
    _spareObjectLists.pop_back();
    return list;
}

void World::GiveObjectList(std::vector<Ref<GameObject>>&& list) {
    list.clear();
    _spareObjectLists.push_back(std::move(list));
}

void World::Wake(std::vector<Ref<GameObject>>& objects) {
    auto usable = [](GameObject* o) { return o && !o->_destroyPending && o->activeInHierarchy(); };
    for (auto& ref : objects) {
        for (std::size_t i = 0; usable(ref.Get()) && i < ref->_components.size(); ++i) {
            Component* c = ref->_components[i].get();
            if (c->_awake || c->_destroyed) continue;
            c->_awake = true;
            c->Awake();
        }
    }
    for (auto& ref : objects) {
        for (std::size_t i = 0; usable(ref.Get()) && i < ref->_components.size(); ++i) {
            Component* c = ref->_components[i].get();
            if (c->_awake && c->_enabled && !c->_enabledCalled && !c->_destroyed) EnableComponent(*c);
        }
    }
}

void World::EnableComponent(Component& c) {
    c._enabledCalled = true;
    for (std::size_t h = 0; h < Component::kStepHooks; ++h) {
        if (c._unusedHooks & (1u << h)) continue;
        c._hookIndex[h] = _hookLists[h].size();
        _hookLists[h].push_back(&c);
    }
    ++_liveComponents;
    if (!c._started) _pendingStart.emplace_back(&c);
    if (c._lostStartRoutine) {
        c._lostStartRoutine = false;
        Log::Warning("{} on '{}' is active again, but a routine its Start() began ended when the object was "
                     "deactivated and is not restarted; start the routines it needs while active in OnEnable",
                     TypeName(c), c.gameObject().name());
    }
    c.OnEnable();
}

void World::DisableComponent(Component& c) {
    c._enabledCalled = false;
    for (std::size_t h = 0; h < Component::kStepHooks; ++h) {
        std::vector<Component*>& list = _hookLists[h];
        if (c._hookIndex[h] < list.size() && list[c._hookIndex[h]] == &c) {
            list[c._hookIndex[h]] = nullptr;
            ++_hookHoles[h];
        }
        c._hookIndex[h] = static_cast<std::size_t>(-1);
    }
    --_liveComponents;
    c.OnDisable();
}

void World::CompactUpdateList() {
    for (std::size_t h = 0; h < Component::kStepHooks; ++h) {
        if (_hookHoles[h] == 0) continue;
        std::vector<Component*>& list = _hookLists[h];
        std::erase(list, nullptr);
        for (std::size_t i = 0; i < list.size(); ++i) list[i]->_hookIndex[h] = i;
        _hookHoles[h] = 0;
    }
}

void World::OnActivated(GameObject& root) {
    std::vector<Ref<GameObject>> subtree = TakeObjectList();
    CollectSubtree(root, subtree, true);
    Wake(subtree);
    GiveObjectList(std::move(subtree));
}

void World::OnDeactivated(GameObject& root) {
    std::vector<Ref<GameObject>> subtree = TakeObjectList();
    CollectSubtree(root, subtree, true);
    // Everything collected was active until now: the root and the descendants whose flag is on.
    for (auto& ref : subtree) {
        GameObject* o = ref.Get();
        if (!o) continue;
        for (std::size_t i = 0; i < o->_components.size(); ++i) {
            Component* c = o->_components[i].get();
            if (c->_enabledCalled) DisableComponent(*c);
            if (_routines.StopAllOwnedBy(c)) c->_lostStartRoutine = true;
        }
    }
    GiveObjectList(std::move(subtree));
}

void World::OnComponentAttached(Component& c) {
    GameObject& o = c.gameObject();
    if (!o._born || o._destroyPending || !o.activeInHierarchy()) return;
    c._awake = true;
    c.Awake();
    // Awake may have destroyed the object (a duplicate singleton does): then it never enables.
    if (c._enabled && !c._enabledCalled && !c._destroyed && !o._destroyPending && o.activeInHierarchy())
        EnableComponent(c);
}

void World::OnComponentEnabledChanged(Component& c, bool enabled) {
    if (!c._awake || c._destroyed || !c.gameObject().activeInHierarchy()) return;
    if (enabled && !c._enabledCalled)
        EnableComponent(c);
    else if (!enabled && c._enabledCalled)
        DisableComponent(c);
}

// ---- destruction

void World::Destroy(GameObject& obj, float delaySeconds) {
    if (delaySeconds > 0.0f) {
        _delayedDestroy.push_back({Ref<GameObject>(&obj), _time.time + delaySeconds});
        return;
    }
    std::vector<Ref<GameObject>> subtree;
    CollectSubtree(obj, subtree, false);
    for (auto& r : subtree) r->_destroyPending = true;
    _destroyQueue.emplace_back(&obj);
}

void World::Destroy(Component& component) {
    if (component._destroyPending) return;
    component._destroyPending = true;
    _componentDestroyQueue.emplace_back(&component);
}

void World::DestroyImmediate(GameObject& obj) { TearDown(obj); }

void World::FlushDestroyed() {
    if (!_delayedDestroy.empty()) {
        const double now = _time.time;
        std::erase_if(_delayedDestroy, [&](DelayedDestroy& d) {
            if (!d.obj) return true;
            if (d.at > now) return false;
            Destroy(*d.obj);
            return true;
        });
    }
    // Handlers may destroy more while we tear down; keep going until nothing is left.
    while (!_destroyQueue.empty() || !_componentDestroyQueue.empty()) {
        std::vector<Ref<Component>> components;
        components.swap(_componentDestroyQueue);
        for (auto& ref : components)
            if (Component* c = ref.Get()) TearDownComponent(*c);
        std::vector<Ref<GameObject>> objects;
        objects.swap(_destroyQueue);
        for (auto& ref : objects)
            if (GameObject* o = ref.Get()) TearDown(*o);
    }
}

void World::TearDownComponent(Component& c) {
    if (c._enabledCalled) DisableComponent(c);
    _routines.StopAllOwnedBy(&c);
    if (c._awake && !c._destroyed) {
        c._destroyed = true;
        c.OnDestroy();
    }
    c._destroyed = true;
    GameObject& o = c.gameObject();
    auto it = std::find_if(o._components.begin(), o._components.end(), [&](auto& p) { return p.get() == &c; });
    if (it == o._components.end()) return;
    std::unique_ptr<Component> owned = std::move(*it);
    o._components.erase(it);
    o._contactHooksStale = true;
    owned->InvalidateRefs();
}

void World::TearDown(GameObject& root) {
    const Ref<GameObject> rootRef(&root);
    std::vector<Ref<GameObject>> subtree;
    CollectSubtree(root, subtree, false);
    for (auto& r : subtree) r->_destroyPending = true;

    for (auto& ref : subtree) {
        GameObject* o = ref.Get();
        if (!o) continue;
        for (std::size_t i = 0; i < o->_components.size(); ++i) {
            Component* c = o->_components[i].get();
            if (c->_enabledCalled) DisableComponent(*c);
            _routines.StopAllOwnedBy(c);
        }
    }
    for (auto& ref : subtree) {
        GameObject* o = ref.Get();
        if (!o) continue;
        for (std::size_t i = 0; i < o->_components.size(); ++i) {
            Component* c = o->_components[i].get();
            if (c->_awake && !c->_destroyed) {
                c->_destroyed = true;
                c->OnDestroy();
            } else {
                c->_destroyed = true;
            }
            _routines.StopAllOwnedBy(c);  // OnDestroy may have started one
        }
    }

    if (!rootRef) return;  // a handler tore it down already
    GameObject* r = rootRef.Get();
    Transform& tr = r->transform();
    if (tr._parent) {
        std::erase(tr._parent->_children, &tr);
        Transform::ShiftWatchers(tr._parent, -tr._watchedBelow);
        tr._parent = nullptr;
        tr.NoteParentChanged();
    } else {
        r->scene().RemoveRoot(r);
    }
    // Make every Ref null before any destructor runs, then free the objects.
    std::vector<Scene*> scenes;
    std::vector<GameObject*> dying;
    for (auto& ref : subtree) {
        GameObject* o = ref.Get();
        if (!o) continue;
        dying.push_back(o);
        if (std::find(scenes.begin(), scenes.end(), &o->scene()) == scenes.end()) scenes.push_back(&o->scene());
    }
    for (GameObject* o : dying) {
        for (auto& c : o->_components) c->InvalidateRefs();
        o->InvalidateRefs();
        o->_tornDown = true;
        o->transform()._children.clear();
    }
    std::vector<std::unique_ptr<GameObject>> owned;
    for (Scene* sc : scenes) sc->ReleaseTornDown(owned);
    owned.clear();
}

void World::DontDestroyOnLoad(GameObject& obj) {
    Transform& root = obj.transform().root();
    Scene& from = root.gameObject().scene();
    Scene& to = SceneManager::PersistentScene();
    if (&from == &to) return;
    Transform::MoveSubtreeToScene(root.gameObject(), from, to);
}

GameObject* World::Find(std::string_view name) const {
    GameObject* found = nullptr;
    ForEachObject(false, [&](GameObject& o) {
        if (o.name() == name) {
            found = &o;
            return false;
        }
        return true;
    });
    return found;
}

std::size_t World::GameObjectCount() const {
    std::size_t n = SceneManager::PersistentScene().objects().size();
    for (auto& s : _scenes->loadedScenes()) n += s->objects().size();
    return n;
}

// ---- static helpers

void Destroy(GameObject* obj, float delaySeconds) {
    if (obj) World::Current().Destroy(*obj, delaySeconds);
}
void Destroy(Component* component) {
    if (component) World::Current().Destroy(*component);
}
void DontDestroyOnLoad(GameObject& obj) { World::Current().DontDestroyOnLoad(obj); }

}  // namespace engine
