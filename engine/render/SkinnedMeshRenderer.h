#pragma once
#include "engine/render/PrimitiveType.h"
#include "engine/render/Renderer.h"

namespace sky {

/// A character's body. Poses are shown simply, so the mesh is a primitive (a capsule by default)
/// and the bounds are the primitive's box through the object's transform.
class SkinnedMeshRenderer : public Renderer {
public:
    [[nodiscard]] Bounds GetBounds() const override;

    PrimitiveType mesh = PrimitiveType::Capsule;
};

}  // namespace sky
