#pragma once
#include "engine/render/PrimitiveType.h"
#include "engine/render/Renderer.h"

namespace sky {

/// Draws one of the built-in meshes with the object's transform.
class MeshRenderer : public Renderer {
public:
    /// The primitive's box through the object's local-to-world matrix.
    [[nodiscard]] Bounds GetBounds() const override;

    PrimitiveType mesh = PrimitiveType::Box;
};

}  // namespace sky
