/*
 * Loads, unloads and looks up scenes for one world. Async calls go through Enqueue into _queue,
 * and ProcessQueue later carries them out with DoLoad or DoUnload; LoadScene calls DoLoad at once.
 * Both change _loaded, which owns the scenes, and _active, a Ref to one of them. Builders and
 * event handlers run in the middle of these steps and may call back in, so lists are copied or
 * searched anew around such calls.
 */
#include "platform/SceneManager.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/World.h"

namespace engine {

SceneManager::SceneManager(World& world) : _world(world) {
    // Kept out of _loaded, so single loads, sceneCount and SetActiveScene pass it by;
    // UnloadEverything empties it separately.
    _persistent = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    _persistent->_loaded = true;
    // Like an editor's empty start-up scene: somewhere for objects made before any load.
    auto untitled = std::make_unique<Scene>("Untitled", -1);
    untitled->_loaded = true;
    _active = untitled.get();
    _loaded.push_back(std::move(untitled));
}

SceneManager::~SceneManager() { UnloadEverything(); }

SceneManager& SceneManager::Current() { return World::Current().scenes(); }

// Registering a name again swaps the builder in place, so the entry keeps its position, which
// DoLoad uses as the build index: the third name registered gets 2.
void SceneManager::RegisterScene(std::string name, SceneBuilder builder) {
    auto& m = Current();
    for (auto& [n, b] : m._builders)
        if (n == name) {
            b = std::move(builder);
            return;
        }
    m._builders.emplace_back(std::move(name), std::move(builder));
}

bool SceneManager::IsRegistered(std::string_view name) {
    auto& b = Current()._builders;
    return std::any_of(b.begin(), b.end(), [&](auto& e) { return e.first == name; });
}

std::shared_ptr<AsyncOperation> SceneManager::Enqueue(Operation op) {
    op.op = std::make_shared<AsyncOperation>();
    op.order = ++_nextOrder;
    auto result = op.op;
    _queue.push_back(std::move(op));
    return result;
}

// An unregistered name yields an operation that is already done and failed. Its completed event is
// not raised, so check isDone() before subscribing.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    auto& m = Current();
    if (!IsRegistered(name)) {
        Log::Error("Scene '{}' couldn't be loaded because it has not been registered", name);
        auto op = std::make_shared<AsyncOperation>();
        op->_done = true;
        op->_failed = true;
        return op;
    }
    Operation o{Operation::Kind::Load, std::string(name), mode};
    return m.Enqueue(std::move(o));
}

Scene* SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    if (!IsRegistered(name)) {
        Log::Error("Scene '{}' couldn't be loaded because it has not been registered", name);
        return nullptr;
    }
    return Current().DoLoad(std::string(name), mode);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    Scene* s = GetSceneByName(name);
    if (!s) {
        Log::Error("Unload of scene '{}' failed: it is not loaded", name);
        auto op = std::make_shared<AsyncOperation>();
        op->_done = true;
        op->_failed = true;
        return op;
    }
    return UnloadSceneAsync(*s);
}

// The Ref in target, not the name, picks what is unloaded: loaded scenes may share a name, and
// GetSceneByName finds just the first. If the scene goes away while queued, the operation ends as
// failed.
std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene& scene) {
    Operation o{Operation::Kind::Unload, scene.name()};
    o.target = &scene;
    return Current().Enqueue(std::move(o));
}

Scene* SceneManager::GetActiveScene() { return Current()._active.Get(); }

bool SceneManager::SetActiveScene(Scene& scene) {
    auto& m = Current();
    const bool loaded = std::any_of(m._loaded.begin(), m._loaded.end(), [&](auto& s) { return s.get() == &scene; });
    if (!loaded) return false;
    Scene* previous = m._active.Get();
    if (previous == &scene) return true;
    m._active = &scene;
    m._activeSceneChanged.Invoke(previous, scene);
    return true;
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (auto& s : Current()._loaded)
        if (s->name() == name) return s.get();
    return nullptr;
}

int SceneManager::sceneCount() { return static_cast<int>(Current()._loaded.size()); }

Scene* SceneManager::GetSceneAt(int index) {
    auto& l = Current()._loaded;
    if (index < 0 || index >= static_cast<int>(l.size())) return nullptr;
    return l[static_cast<std::size_t>(index)].get();
}

Scene& SceneManager::PersistentScene() { return *Current()._persistent; }

Event<Scene&, LoadSceneMode>& SceneManager::sceneLoaded() { return Current()._sceneLoaded; }
Event<Scene&>& SceneManager::sceneUnloaded() { return Current()._sceneUnloaded; }
Event<Scene*, Scene&>& SceneManager::activeSceneChanged() { return Current()._activeSceneChanged; }

// Tries the scene being built, then the active one, then the oldest loaded one. With none left it
// makes a fresh Untitled scene, so there is a result in every case.
Scene& SceneManager::DefaultSceneForNewObjects() {
    if (_buildTarget) return *_buildTarget;
    if (Scene* a = _active.Get()) return *a;
    if (!_loaded.empty()) return *_loaded.front();
    auto untitled = std::make_unique<Scene>("Untitled", -1);
    untitled->_loaded = true;
    _active = untitled.get();
    _loaded.push_back(std::move(untitled));
    return *_loaded.back();
}

void SceneManager::ProcessQueue() {
    // Only operations asked for before this frame; those queued while loading wait a frame.
    const std::uint64_t horizon = _nextOrder;
    // Searches from scratch each round, as a load may have changed _queue. With _nextOrder at 5 on
    // entry, an operation queued by a builder gets 6 and is left for the next call.
    for (;;) {
        auto head = _queue.end();
        for (auto it = _queue.begin(); it != _queue.end(); ++it) {
            if (it->order > horizon) continue;
            // Strictly greater, so equal priorities keep request order: with priorities 0, 5, 5
            // the second entry goes first, then the third, then the first.
            if (head == _queue.end() || it->op->priority > head->op->priority) head = it;
        }
        if (head == _queue.end()) return;
        if (head->kind == Operation::Kind::Load && !head->op->allowSceneActivation) {
            head->op->_progress = 0.9f;  // loaded as far as it may go; holds the queue
            return;
        }
        // Taken out of the queue before it runs, because a builder or handler may enqueue and so
        // invalidate head.
        Operation op = std::move(*head);
        _queue.erase(head);
        if (op.kind == Operation::Kind::Load) {
            Scene* s = DoLoad(op.name, op.mode);
            op.op->_scene = s;
            op.op->_failed = s == nullptr;
        } else {
            Scene* s = op.target.Get();
            op.op->_scene = s;
            op.op->_failed = !(s && DoUnload(*s));
        }
        op.op->_progress = 1.0f;
        op.op->_done = true;
        op.op->completed.Invoke(*op.op);
    }
}

Scene* SceneManager::DoLoad(const std::string& name, LoadSceneMode mode) {
    auto it = std::find_if(_builders.begin(), _builders.end(), [&](auto& b) { return b.first == name; });
    if (it == _builders.end()) return nullptr;
    const int buildIndex = static_cast<int>(it - _builders.begin());
    SceneBuilder builder = it->second;  // a builder may register scenes; keep our own copy

    if (mode == LoadSceneMode::Single) {
        // Refs, because handlers may unload other scenes meanwhile. With A (active) and B loaded,
        // a single load of C unloads A, which makes B active for a moment, then unloads B;
        // activeSceneChanged fires for B and again for C.
        std::vector<Ref<Scene>> old;
        for (auto& s : _loaded) old.emplace_back(s.get());
        for (auto& s : old)
            if (s) DoUnload(*s);
    }

    auto owned = std::make_unique<Scene>(name, buildIndex);
    Scene* scene = owned.get();
    scene->_loaded = true;
    _loaded.push_back(std::move(owned));
    if (mode == LoadSceneMode::Single || !_active) SetActiveScene(*scene);

    // Everything the scene makes while it loads belongs to it, including what Awake spawns.
    Scene* previousTarget = _buildTarget;
    _buildTarget = scene;
    _world.BeginBuild();
    try {
        builder(*scene);
    } catch (const std::exception& e) {
        // The scene stays loaded with what was built so far, and sceneLoaded is still raised.
        Log::Error("Building scene '{}' failed: {}", name, e.what());
    }
    _world.EndBuild();
    // Put back to the earlier value rather than null, so a LoadScene inside another scene's
    // builder gives that outer scene its target back.
    _buildTarget = previousTarget;

    if (mode == LoadSceneMode::Single) _world.time().levelLoadTime = _world.time().time;
    _sceneLoaded.Invoke(*scene, mode);
    return Ref<Scene>(scene).Get();
}

bool SceneManager::DoUnload(Scene& scene) {
    auto it = std::find_if(_loaded.begin(), _loaded.end(), [&](auto& s) { return s.get() == &scene; });
    if (it == _loaded.end()) return false;
    scene._loaded = false;
    // OnDestroy handlers may spawn into the scene; a few passes catch those too.
    for (int pass = 0; pass < 8 && !scene._roots.empty(); ++pass) {
        // Copied as Refs because a destroy may edit _roots and take other roots with it. The cap
        // of 8 ends the loop even if OnDestroy keeps spawning; leftovers die with the scene.
        std::vector<Ref<GameObject>> roots(scene._roots.begin(), scene._roots.end());
        for (auto& r : roots)
            if (r) _world.DestroyImmediate(*r);
    }
    _sceneUnloaded.Invoke(scene);
    // Looked up again: handlers may have loaded or unloaded scenes, which moves the elements of
    // _loaded.
    it = std::find_if(_loaded.begin(), _loaded.end(), [&](auto& s) { return s.get() == &scene; });
    // Keeps the scene alive past the erase and the change of active scene, until InvalidateRefs
    // has run.
    std::unique_ptr<Scene> owned = std::move(*it);
    _loaded.erase(it);
    if (_active.Get() == &scene) {
        _active.Reset();
        if (!_loaded.empty()) SetActiveScene(*_loaded.front());
    }
    owned->InvalidateRefs();
    return true;
}

void SceneManager::UnloadEverything() {
    std::vector<Ref<Scene>> all;
    for (auto& s : _loaded) all.emplace_back(s.get());
    for (auto& s : all)
        if (s) DoUnload(*s);
    if (_persistent) {
        for (int pass = 0; pass < 8 && !_persistent->_roots.empty(); ++pass) {
            std::vector<Ref<GameObject>> roots(_persistent->_roots.begin(), _persistent->_roots.end());
            for (auto& r : roots)
                if (r) _world.DestroyImmediate(*r);
        }
    }
    // Dropped without completing: isDone() stays false on operations still waiting here.
    _queue.clear();
}

}  // namespace engine
