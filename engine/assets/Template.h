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

    /// How descriptions become objects. Building objects is the scene loader's job, which sits
    /// above the assets: it installs itself here while the scene module runs.
    struct Builder {
        /// A copy under `parent`, at `pose` (position, rotation) when given; nullptr with `error`.
        GameObject* (*build)(const Template& t, Transform* parent, const glm::vec3* position,
                             const glm::quat* rotation, std::string& error) = nullptr;
        /// Builds aside and drops a copy, to find faults when the template is first loaded.
        bool (*check)(const Template& t, std::string& error) = nullptr;
    };
    static void SetBuilder(Builder builder);
    /// Checks the description with the installed builder (true when none is installed).
    [[nodiscard]] bool Check(std::string& error) const;

private:
    friend class Assets;
    GameObject* Build(Transform* parent, const glm::vec3* position, const glm::quat* rotation);

    nlohmann::json description_;
    std::string file_;
};

}  // namespace sky
