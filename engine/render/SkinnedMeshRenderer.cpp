/*
 * Boxes a character by its primitive, carried through the object's transform, and registers the
 * mesh field.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/Register.h"

namespace sky {

Bounds SkinnedMeshRenderer::GetBounds() const {
    return PrimitiveBounds(mesh).Transformed(GetTransform().GetLocalToWorldMatrix());
}

SKY_REGISTER(SkinnedMeshRenderer, sky::Renderer) {
    type.Field("mesh", &SkinnedMeshRenderer::mesh);
}

}  // namespace sky
