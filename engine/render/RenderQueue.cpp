#include "engine/render/RenderQueue.h"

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

void RenderQueue::Build(const RenderWorld& world, const Camera& camera) {
    entries_.clear();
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
        if (!frustum.Intersects(bounds)) continue;
        Entry e;
        e.mesh = mesh;
        const Material* material = renderer->GetSharedMaterial();
        e.instance = Describe(material, renderer->GetTransform().GetLocalToWorldMatrix(), e.texture);
        e.transparent = SeeThrough(material, e.instance, e.texture);
        e.distance = glm::distance(bounds.center, eye);
        entries_.push_back(e);
    }

    order_.resize(entries_.size());
    for (uint32_t i = 0; i < order_.size(); ++i)
        order_[i] = i;
    std::sort(order_.begin(), order_.end(), [&](uint32_t ia, uint32_t ib) {
        const Entry &a = entries_[ia], &b = entries_[ib];
        if (a.transparent != b.transparent) return b.transparent;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.texture != b.texture) return std::less<const Texture*>()(a.texture, b.texture);
        // See-through surfaces blend over what lies behind them: far ones first.
        if (a.transparent) return a.distance > b.distance;
        return ia < ib;
    });

    batches_.clear();
    instances_.clear();
    for (uint32_t index : order_) {
        const Entry& e = entries_[index];
        if (batches_.empty() || batches_.back().mesh != e.mesh || batches_.back().texture != e.texture ||
            batches_.back().transparent != e.transparent)
            batches_.push_back(
                {e.mesh, e.texture, e.transparent, static_cast<uint32_t>(instances_.size()), 0});
        instances_.push_back(e.instance);
        ++batches_.back().instanceCount;
    }
}

}  // namespace sky
