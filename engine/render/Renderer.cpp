/*
 * Lists a renderer in the RenderWorld while it is enabled, tests it against the enabled cameras,
 * and manages its private material copies. instances_ owns the copies, slot for slot with
 * sharedMaterials; a slot is private when both point at the same material. GetMaterial and
 * GetMaterials reach that state through InstanceAt.
 */
#include "engine/render/Renderer.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/LoadContext.h"
#include "engine/core/Register.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"

namespace sky {

bool Renderer::IsVisible() const {
    if (!IsActiveAndEnabled()) return false;
    const RenderWorld* world = RenderWorld::TryGet();
    if (!world) return false;
    const Bounds bounds = GetBounds();
    const int layerBit = 1 << GetGameObject().GetLayer();
    for (const Camera* camera : world->GetCameras())
        if ((camera->cullingMask & layerBit) && camera->GetFrustum().Intersects(bounds)) return true;
    return false;
}

Material* Renderer::GetSharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials[0].Get();
}

void Renderer::SetSharedMaterial(Material* material) {
    if (sharedMaterials.empty()) sharedMaterials.resize(1);
    sharedMaterials[0] = material;
    // Passing the renderer's own copy back keeps it; any other material frees the copy, ending the
    // life of pointers GetMaterial returned for it.
    if (!instances_.empty() && instances_[0].get() != material) instances_[0].reset();
}

Material* Renderer::GetMaterial() {
    if (sharedMaterials.empty()) sharedMaterials.resize(1);
    return InstanceAt(0);
}

std::vector<Material*> Renderer::GetMaterials() {
    std::vector<Material*> out;
    out.reserve(sharedMaterials.size());
    for (size_t i = 0; i < sharedMaterials.size(); ++i)
        out.push_back(InstanceAt(i));
    return out;
}

Material* Renderer::InstanceAt(size_t index) {
    if (instances_.size() < sharedMaterials.size()) instances_.resize(sharedMaterials.size());
    Material* shared = sharedMaterials[index].Get();
    // Without the null test an empty slot with no copy would match, nullptr to nullptr, and no
    // material would be made.
    if (shared && shared == instances_[index].get()) return shared;
    instances_[index] = Material::CreateInstance(shared);
    sharedMaterials[index] = instances_[index].get();
    return instances_[index].get();
}

void Renderer::OnEnable() {
    RenderWorld::Get().Add(*this);
}

void Renderer::OnDisable() {
    // TryGet rather than Get, so disabling also works when no RenderWorld is running.
    if (RenderWorld* world = RenderWorld::TryGet()) world->Remove(*this);
}

void Renderer::Validate(LoadContext& ctx) {
    // The negated form also rejects NaN, for which >= is false, along with values such as -1 and
    // infinity.
    if (!(drawDistance >= 0 && std::isfinite(drawDistance)))
        ctx.FailAt("drawDistance", fmt::format("{} units; 0 (any distance) or more", drawDistance));
}

SKY_REGISTER(Renderer, sky::Component) {
    type.Field("sharedMaterials", &Renderer::sharedMaterials)
        .Field("drawDistance", &Renderer::drawDistance)
        .Field("castShadows", &Renderer::castShadows)
        .ReadOnly("isVisible", &Renderer::IsVisible);
}

}  // namespace sky
