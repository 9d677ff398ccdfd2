#include "engine/assets/Template.h"

#include "engine/assets/Assets.h"
#include "engine/core/Register.h"
#include "engine/foundation/Log.h"
#include "engine/scene/SceneLoader.h"

namespace sky {

GameObject* Template::Instantiate(Transform* parent) {
    std::string error;
    GameObject* go = SceneLoader::BuildTemplate(description_, file_, parent, std::nullopt, error);
    // Reported once however often copies are asked for; no copy is made.
    if (!go) Assets::Report(error);
    return go;
}

GameObject* Template::Instantiate(const glm::vec3& position, const glm::quat& rotation, Transform* parent) {
    std::string error;
    GameObject* go = SceneLoader::BuildTemplate(description_, file_, parent, SceneLoader::Pose{position, rotation}, error);
    // Reported once however often copies are asked for; no copy is made.
    if (!go) Assets::Report(error);
    return go;
}

SKY_REGISTER(Template, sky::Asset) {}
SKY_REGISTER(Asset, void) {}

}  // namespace sky
