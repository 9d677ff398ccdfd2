#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class GameObject;

/// A loaded scene: owns its objects; root objects keep their order.
class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    [[nodiscard]] const std::string& GetName() const { return name_; }
    [[nodiscard]] int GetBuildIndex() const { return buildIndex_; }
    [[nodiscard]] const std::vector<GameObject*>& GetRootObjects() const { return roots_; }
    [[nodiscard]] size_t ObjectCount() const { return objects_.size(); }
    /// Root object by path "A/B/C" (whatever its activity), or nullptr.
    [[nodiscard]] GameObject* FindByPath(std::string_view path) const;

    /// Calls OnDisable and OnDestroy of everything and frees all objects.
    void Clear();

private:
    friend class GameObject;
    friend class Transform;
    friend class World;
    friend struct SceneLoaderAccess;

    GameObject& Adopt(std::unique_ptr<GameObject> object);
    void AddRoot(GameObject& object);
    void RemoveRoot(GameObject& object);
    /// Frees objects whose destruction has run.
    void ReleaseDestroyed();
    std::unique_ptr<GameObject> Release(GameObject& object);

    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    bool hasDestroyed_ = false;
};

}  // namespace sky
