/*
 * Creates object copies from stored descriptions by handing them to whichever builder is
 * installed, and reports a failure when no copy results.
 */
#include "engine/assets/Template.h"

#include "engine/assets/Assets.h"
#include "engine/core/Register.h"

namespace sky {
namespace {
// One builder serves all templates; until one is set, both its functions are null.
Template::Builder gBuilder;
}  // namespace

void Template::SetBuilder(Builder builder) { gBuilder = builder; }

bool Template::Check(std::string& error) const { return !gBuilder.check || gBuilder.check(*this, error); }

GameObject* Template::Build(Transform* parent, const glm::vec3* position, const glm::quat* rotation) {
    // Stands as the reason when no builder is installed; an installed one can overwrite it.
    std::string error = "no scene loader to build templates with";
    GameObject* go = gBuilder.build ? gBuilder.build(*this, parent, position, rotation, error) : nullptr;
    // Reported once however often copies are asked for; no copy is made.
    if (!go) Assets::Report(error);
    return go;
}

GameObject* Template::Instantiate(Transform* parent) { return Build(parent, nullptr, nullptr); }

GameObject* Template::Instantiate(const glm::vec3& position, const glm::quat& rotation, Transform* parent) {
    return Build(parent, &position, &rotation);
}

SKY_REGISTER(Template, sky::Asset) {}
SKY_REGISTER(Asset, void) {}

}  // namespace sky
