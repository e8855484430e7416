#pragma once
// A loaded scene: a named set of root game objects. Scenes are owned by the world's scene
// manager; keep a Ref<Scene> to one across frames (it becomes null when the scene unloads).

#include <memory>
#include <string>
#include <vector>

#include "platform/Object.h"

namespace engine {

class GameObject;

class Scene final : public Object {
public:
    Scene(std::string name, int buildIndex);
    ~Scene() override;

    [[nodiscard]] const std::string& name() const { return _name; }
    [[nodiscard]] int buildIndex() const { return _buildIndex; }
    [[nodiscard]] bool isLoaded() const { return _loaded; }
    [[nodiscard]] int rootCount() const { return static_cast<int>(_roots.size()); }
    [[nodiscard]] const std::vector<GameObject*>& GetRootGameObjects() const { return _roots; }
    /// Every object in the scene, roots and children, in creation order.
    [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& objects() const { return _objects; }

private:
    friend class World;
    friend class SceneManager;
    friend class GameObject;
    friend class Transform;

    void Adopt(std::unique_ptr<GameObject> obj);
    std::unique_ptr<GameObject> Release(GameObject* obj);
    void AddRoot(GameObject* obj);
    /// Moves out every object marked torn down (one pass, however many there are).
    void ReleaseTornDown(std::vector<std::unique_ptr<GameObject>>& out);
    void RemoveRoot(GameObject* obj);

    std::string _name;
    int _buildIndex;
    bool _loaded = false;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<GameObject*> _roots;
};

}  // namespace engine
