#include "engine/render/RenderQueue.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"

namespace sky {
namespace {

/// What a material looks like to the GPU, read without the log lines of the checked getters.
DrawInstance Describe(const Material* material, const glm::mat4& model, const Texture*& texture) {
    DrawInstance out;
    out.model = model;
    texture = nullptr;
    if (!material) return out;
    if (const Color* c = material->colors.Find("_Color")) out.color = c->ToVec4();
    if (const Color* e = material->colors.Find("_EmissionColor"))
        out.emission = glm::vec4(e->r, e->g, e->b, 0);
    if (const float* cutoff = material->floats.Find("_Cutoff")) out.emission.w = *cutoff;
    if (const TextureSlot* slot = material->textures.Find("_MainTex"); slot && slot->texture) {
        texture = slot->texture.Get();
        out.uvTransform = {slot->scale.x, slot->scale.y, slot->offset.x, slot->offset.y};
    }
    return out;
}

bool SeeThrough(const Material* material, const DrawInstance& instance, const Texture* texture) {
    // A cut-out surface is whole where it is drawn at all: it goes with the opaque ones.
    if (material && material->floats.Contains("_Cutoff")) return false;
    if (instance.color.w < 0.999f) return true;
    if (!texture) return false;
    return texture->color.a < 0.999f ||
           (texture->pattern.kind != "solid" && texture->pattern.color2.a < 0.999f);
}

}  // namespace

void RenderQueue::Build(const RenderWorld& world, const Camera& camera, const Frustum* casters) {
    entries_.clear();
    casters_.clear();
    lines_.clear();
    const Frustum& frustum = camera.GetFrustum();
    const glm::vec3 eye = camera.GetTransform().GetPosition();
    for (const Renderer* renderer : world.GetRenderers()) {
        if (!renderer->IsActiveAndEnabled()) continue;
        if (!(camera.cullingMask & (1 << renderer->GetGameObject().GetLayer()))) continue;
        if (const auto* line = dynamic_cast<const LineRenderer*>(renderer)) {
            if (line->GetPositionCount() >= 2 && frustum.Intersects(line->GetBounds()))
                lines_.push_back(line);
            continue;
        }
        PrimitiveType mesh;
        if (const auto* m = dynamic_cast<const MeshRenderer*>(renderer))
            mesh = m->mesh;
        else if (const auto* s = dynamic_cast<const SkinnedMeshRenderer*>(renderer))
            mesh = s->mesh;
        else
            continue;
        const Bounds bounds = renderer->GetBounds();
        const float reach = glm::distance(glm::clamp(eye, bounds.GetMin(), bounds.GetMax()), eye);
        if (renderer->drawDistance > 0 && reach > renderer->drawDistance) continue;
        const bool seen = frustum.Intersects(bounds);
        const bool casts = casters && renderer->castShadows && casters->Intersects(bounds);
        if (!seen && !casts) continue;
        Entry e;
        e.mesh = mesh;
        const Material* material = renderer->GetSharedMaterial();
        e.instance = Describe(material, renderer->GetTransform().GetLocalToWorldMatrix(), e.texture);
        e.transparent = SeeThrough(material, e.instance, e.texture);
        const float* mapping = material ? material->floats.Find("_WorldMapping") : nullptr;
        e.worldMapped = mapping && *mapping > 0.5f;
        e.cutOut = material && material->floats.Contains("_Cutoff");
        e.distance = glm::distance(bounds.center, eye);
        e.far = !e.transparent && reach > kFarTier;
        const glm::vec3 size = bounds.GetSize();
        e.coarse = mesh != PrimitiveType::Box && mesh != PrimitiveType::Plane &&
                   std::max({size.x, size.y, size.z}) < kCoarseSize * reach;
        if (seen) entries_.push_back(e);
        if (casts && !e.transparent) casters_.push_back(e);
    }

    order_.resize(entries_.size());
    for (uint32_t i = 0; i < order_.size(); ++i)
        order_[i] = i;
    std::sort(order_.begin(), order_.end(), [&](uint32_t ia, uint32_t ib) {
        // Meshes in their order: the ground plane last, where what stands on it has hidden most of it.
        const Entry &a = entries_[ia], &b = entries_[ib];
        if (a.transparent != b.transparent) return b.transparent;
        // What is near goes before what is far whatever its mesh and texture: far facades are
        // mostly hidden, and the depth test spares their shading only if they come after.
        if (a.far != b.far) return b.far;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.texture != b.texture) return std::less<const Texture*>()(a.texture, b.texture);
        if (a.worldMapped != b.worldMapped) return b.worldMapped;
        if (a.cutOut != b.cutOut) return b.cutOut;
        if (a.coarse != b.coarse) return b.coarse;
        // See-through surfaces blend over what lies behind them: far ones first. Opaque ones go
        // near first, so the depth test spares the shading of what they hide.
        if (a.distance != b.distance) return a.transparent ? a.distance > b.distance : a.distance < b.distance;
        return ia < ib;
    });
    batches_.clear();
    instances_.clear();
    for (uint32_t index : order_) {
        const Entry& e = entries_[index];
        DrawBatch* last = batches_.empty() ? nullptr : &batches_.back();
        if (!last || last->mesh != e.mesh || last->texture != e.texture || last->transparent != e.transparent ||
            last->worldMapped != e.worldMapped || last->cutOut != e.cutOut || last->coarse != e.coarse)
            batches_.push_back({e.mesh, e.texture, e.transparent, e.worldMapped, e.cutOut, e.coarse,
                                static_cast<uint32_t>(instances_.size()), 0});
        instances_.push_back(e.instance);
        ++batches_.back().instanceCount;
    }

    // Casters are grouped by mesh alone: one draw call per mesh for the whole shadow.
    std::stable_sort(casters_.begin(), casters_.end(),
                     [](const Entry& a, const Entry& b) { return a.mesh < b.mesh; });
    casterBatches_.clear();
    casterInstances_.clear();
    for (const Entry& e : casters_) {
        if (casterBatches_.empty() || casterBatches_.back().mesh != e.mesh)
            casterBatches_.push_back(
                {e.mesh, nullptr, false, false, false, true, static_cast<uint32_t>(casterInstances_.size()), 0});
        casterInstances_.push_back(e.instance);
        ++casterBatches_.back().instanceCount;
    }
}

}  // namespace sky
