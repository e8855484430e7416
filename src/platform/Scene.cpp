/*
 * _objects owns the scene's game objects, while _roots holds plain pointers to those at the top
 * level. Objects enter through Adopt and leave through Release or ReleaseTornDown, which drop both
 * entries.
 */
#include "platform/Scene.h"

#include <algorithm>

#include "platform/GameObject.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : _name(std::move(name)), _buildIndex(buildIndex) {}
Scene::~Scene() = default;

void Scene::Adopt(std::unique_ptr<GameObject> obj) {
    obj->_scene = this;
    // Done before the move below, since obj is null once _objects owns the object.
    if (!obj->transform().parent()) _roots.push_back(obj.get());
    _objects.push_back(std::move(obj));
}

std::unique_ptr<GameObject> Scene::Release(GameObject* obj) {
    RemoveRoot(obj);
    auto it = std::find_if(_objects.begin(), _objects.end(), [obj](auto& o) { return o.get() == obj; });
    if (it == _objects.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    _objects.erase(it);
    return owned;
}

void Scene::AddRoot(GameObject* obj) {
    if (std::find(_roots.begin(), _roots.end(), obj) == _roots.end()) _roots.push_back(obj);
}

// Ownership passes to out, so destructors run when the caller drops it, not during this sweep.
void Scene::ReleaseTornDown(std::vector<std::unique_ptr<GameObject>>& out) {
    std::erase_if(_roots, [](GameObject* o) { return o->_tornDown; });
    std::erase_if(_objects, [&](std::unique_ptr<GameObject>& o) {
        if (!o->_tornDown) return false;
        out.push_back(std::move(o));
        return true;
    });
}

void Scene::RemoveRoot(GameObject* obj) { std::erase(_roots, obj); }

}  // namespace engine
