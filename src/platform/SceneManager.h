#pragma once
// Scenes by name. A scene is registered with a builder (content/ holds them) and loaded
// asynchronously: the operation is carried out at the start of a later frame, once it is at the
// head of the queue (higher priority first, then request order) and allowed to activate.
// A held operation (allowSceneActivation false) stops at progress 0.9 and holds the queue.
// Loading builds the scene's objects, wakes them (Awake, then OnEnable) and raises sceneLoaded.
// A single load first unloads every other loaded scene; the DontDestroyOnLoad scene stays.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Event.h"
#include "platform/Object.h"

namespace engine {

class Scene;
class World;

enum class LoadSceneMode { Single, Additive };

class AsyncOperation {
public:
    [[nodiscard]] bool isDone() const { return _done; }
    [[nodiscard]] float progress() const { return _progress; }
    bool allowSceneActivation = true;
    int priority = 0;
    /// Raised once when the operation is done.
    Event<AsyncOperation&> completed;
    /// The scene the operation loaded or unloaded (null until done, or once it unloads again).
    [[nodiscard]] Scene* scene() const { return _scene.Get(); }
    [[nodiscard]] bool failed() const { return _failed; }

private:
    friend class SceneManager;
    bool _done = false;
    bool _failed = false;
    float _progress = 0.0f;
    Ref<Scene> _scene;
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    explicit SceneManager(World& world);
    ~SceneManager();

    // --- static API over the current world
    static void RegisterScene(std::string name, SceneBuilder builder);
    [[nodiscard]] static bool IsRegistered(std::string_view name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    /// Loads now (in the caller's frame) instead of at the next frame's start.
    static Scene* LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene& scene);
    [[nodiscard]] static Scene* GetActiveScene();
    /// False (and nothing changes) for a scene that is not loaded.
    static bool SetActiveScene(Scene& scene);
    [[nodiscard]] static Scene* GetSceneByName(std::string_view name);
    /// Loaded scenes, in load order, not counting the DontDestroyOnLoad scene.
    [[nodiscard]] static int sceneCount();
    [[nodiscard]] static Scene* GetSceneAt(int index);
    /// The scene that DontDestroyOnLoad moves objects into.
    [[nodiscard]] static Scene& PersistentScene();

    // Events of the current world (cleared with it).
    static Event<Scene&, LoadSceneMode>& sceneLoaded();
    static Event<Scene&>& sceneUnloaded();
    static Event<Scene*, Scene&>& activeSceneChanged();

    // --- used by the world
    /// Carries out queued operations that may proceed now (start of frame).
    void ProcessQueue();
    /// The scene new objects go into when nothing else is said.
    [[nodiscard]] Scene& DefaultSceneForNewObjects();
    [[nodiscard]] const std::vector<std::unique_ptr<Scene>>& loadedScenes() const { return _loaded; }
    void UnloadEverything();

private:
    struct Operation {
        enum class Kind { Load, Unload } kind;
        std::string name;
        LoadSceneMode mode = LoadSceneMode::Single;
        Ref<Scene> target;  // unload by scene
        std::shared_ptr<AsyncOperation> op;
        std::uint64_t order = 0;
    };
    static SceneManager& Current();
    Scene* DoLoad(const std::string& name, LoadSceneMode mode);
    bool DoUnload(Scene& scene);
    std::shared_ptr<AsyncOperation> Enqueue(Operation op);

    World& _world;
    std::vector<std::pair<std::string, SceneBuilder>> _builders;
    std::vector<std::unique_ptr<Scene>> _loaded;
    std::unique_ptr<Scene> _persistent;
    Ref<Scene> _active;
    Scene* _buildTarget = nullptr;
    std::vector<Operation> _queue;
    std::uint64_t _nextOrder = 0;
    int _nextBuildIndex = 0;
    Event<Scene&, LoadSceneMode> _sceneLoaded;
    Event<Scene&> _sceneUnloaded;
    Event<Scene*, Scene&> _activeSceneChanged;
};

}  // namespace engine
