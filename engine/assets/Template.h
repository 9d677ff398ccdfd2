#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Asset.h"

namespace sky {

class GameObject;
class Transform;

/// An object template: a stored object tree from which copies are created.
class Template final : public Asset {
public:
    /// A copy at the template's own pose, under `parent` (or a root of the active scene); nullptr
    /// when the description cannot be built (reported once, nothing is left behind).
    GameObject* Instantiate(Transform* parent = nullptr);
    /// A copy at a world position and rotation.
    GameObject* Instantiate(const glm::vec3& position, const glm::quat& rotation, Transform* parent = nullptr);

    [[nodiscard]] const nlohmann::json& Description() const { return description_; }
    [[nodiscard]] const std::string& File() const { return file_; }

private:
    friend class Assets;
    nlohmann::json description_;
    std::string file_;
};

}  // namespace sky
