/*
 * Computes a built-in mesh's world box from its transform and registers which mesh is drawn.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Register.h"

namespace sky {

Bounds MeshRenderer::GetBounds() const {
    return PrimitiveBounds(mesh).Transformed(GetTransform().GetLocalToWorldMatrix());
}

SKY_REGISTER(MeshRenderer, sky::Renderer) {
    type.Field("mesh", &MeshRenderer::mesh);
}

}  // namespace sky
