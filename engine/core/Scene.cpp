/*
 * Keeps a scene's objects in two lists: objects_ owns them, while roots_ holds plain pointers to
 * the top-level ones in order. Ownership moves in and out through a slot index stored in each
 * object, and roots are listed and unlisted by separate calls.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace sky {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
Scene::~Scene() = default;

GameObject& Scene::Adopt(std::unique_ptr<GameObject> object) {
    GameObject& go = *object;
    go.scene_ = this;
    go.sceneSlot_ = objects_.size();
    objects_.push_back(std::move(object));
    return go;
}

std::unique_ptr<GameObject> Scene::Release(GameObject& object) {
    // Each object knows its place in the list, so a wreck of forty objects leaving a city of
    // thousands costs no search.
    const size_t slot = object.sceneSlot_;
    if (slot >= objects_.size() || objects_[slot].get() != &object) return nullptr;
    std::unique_ptr<GameObject> out = std::move(objects_[slot]);
    // The last object fills the gap, so objects_ keeps no order: releasing slot 2 of 5 moves slot
    // 4 into it. The last slot skips this, since its pointer was just moved out and is null.
    if (slot + 1 < objects_.size()) {
        objects_[slot] = std::move(objects_.back());
        objects_[slot]->sceneSlot_ = slot;
    }
    objects_.pop_back();
    return out;
}

void Scene::AddRoot(GameObject& object) { roots_.push_back(&object); }

void Scene::RemoveRoot(GameObject& object) {
    auto it = std::find(roots_.begin(), roots_.end(), &object);
    if (it != roots_.end()) roots_.erase(it);
}

GameObject* Scene::FindByPath(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    // For "A/B/C" the root must be named "A" and its transform looks up "B/C"; a root lacking that
    // child doesn't end the search, as a later one may share the name.
    for (GameObject* root : roots_) {
        if (root->GetName() != rootName || root->IsDestroying()) continue;
        if (slash == std::string_view::npos) return root;
        if (Transform* t = root->GetTransform().Find(path.substr(slash + 1))) return &t->GetGameObject();
    }
    return nullptr;
}

void Scene::Clear() {
    // The loop ends only once roots_ is empty, so DestroyNow has to take each root off that list.
    World& rt = World::Get();
    while (!roots_.empty()) rt.DestroyNow(*roots_.back());
    objects_.clear();
}

}  // namespace sky
