/*
 * Keeps unowned pointers to renderers, cameras and lights, and lends the navigation crowd a
 * callback for the main camera's position. Adding twice or removing something absent changes
 * nothing. A renderer stores its own slot in worldIndex_, so listing and unlisting it needs no
 * search, while cameras and lights are looked up linearly.
 */
#include "engine/render/RenderWorld.h"

#include <algorithm>
#include <memory>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"

namespace sky {
namespace {
const bool kRegistered = ModuleCatalog::Add<RenderWorld>(ModuleOrder::kRenderWorld);

bool MainCameraPosition(glm::vec3& eye) {
    const Camera* camera = Camera::GetMain();
    if (!camera) return false;
    eye = camera->GetTransform().GetPosition();
    return true;
}
}  // namespace

RenderWorld::RenderWorld() {
    if (NavigationWorld* navigation = NavigationWorld::TryGet())
        navigation->GetCrowd().SetViewPoint(&MainCameraPosition);
}

RenderWorld::~RenderWorld() {
    if (NavigationWorld* navigation = NavigationWorld::TryGet()) navigation->GetCrowd().SetViewPoint(nullptr);
}

void RenderWorld::Add(Renderer& renderer) {
    if (renderer.worldIndex_ >= 0) return;
    renderer.worldIndex_ = static_cast<int32_t>(renderers_.size());
    renderers_.push_back(&renderer);
}

void RenderWorld::Remove(Renderer& renderer) {
    if (renderer.worldIndex_ < 0) return;
    // Swap with the last one: renderers come and go often and their order does not matter.
    const auto index = static_cast<size_t>(renderer.worldIndex_);
    // With A, B, C listed, removing A puts C in slot 0 with index 0 and drops the tail. If the
    // removed renderer is itself the last, the next line rewrites its own index, so -1 must be
    // stored after it.
    renderers_[index] = renderers_.back();
    renderers_[index]->worldIndex_ = static_cast<int32_t>(index);
    renderers_.pop_back();
    renderer.worldIndex_ = -1;
}

void RenderWorld::Add(Camera& camera) {
    if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end()) cameras_.push_back(&camera);
}

void RenderWorld::Remove(Camera& camera) {
    // Shifts the later cameras down instead of swapping, which keeps the order they were enabled
    // in.
    std::erase(cameras_, &camera);
}

void RenderWorld::Add(Light& light) {
    if (std::find(lights_.begin(), lights_.end(), &light) == lights_.end()) lights_.push_back(&light);
}

void RenderWorld::Remove(Light& light) {
    std::erase(lights_, &light);
}

}  // namespace sky
