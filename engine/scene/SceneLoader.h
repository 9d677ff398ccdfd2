#pragma once
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace sky {

class GameObject;
class Scene;
class Transform;
class Component;

/// Builds object trees from scene and template descriptions:
///   { "name", "tag", "layer", "active", "position", "rotation" (Euler degrees), "scale",
///     "template" (build from a template, then apply this description over it),
///     "set": { "Type": { field: value } }  (fields of the template's components),
///     "components": [ { "type": "Name", "enabled": bool, field: value ... } ],
///     "children": [ ... ] }
/// Objects are built inactive, then every field is read (references resolve against the
/// whole document), then the roots are activated, so Awake sees configured fields.
/// After all fields are read, each component's Validate checks its configuration. Any error
/// leaves nothing behind and is reported as "file: at /json/path: reason"; nothing throws.
class SceneLoader {
public:
    struct Pose {
        glm::vec3 position;
        glm::quat rotation;
    };

    /// Builds a scene's "objects" into `scene`, all fields read but nothing awake yet.
    static bool Stage(const nlohmann::json& doc, const std::string& file, Scene& scene, std::string& error);
    /// Activates a staged scene's roots (Awake, OnEnable; Start comes with the next frame).
    static void ActivateStaged(Scene& scene);
    /// Builds one object tree from a template description under `parent`, at `pose` if given.
    static GameObject* BuildTemplate(const nlohmann::json& desc, const std::string& file, Transform* parent,
                                     const std::optional<Pose>& pose, std::string& error);
    /// Builds a template's tree aside, reads and validates every field, and drops it without
    /// waking anything; false with `error` set when a copy of it could not be made.
    static bool CheckTemplate(const nlohmann::json& desc, const std::string& file, std::string& error);
};

}  // namespace sky
