#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

#include "engine/foundation/Frustum.h"
#include "engine/render/PrimitiveType.h"

namespace sky {

class Camera;
class LineRenderer;
class RenderWorld;
class Texture;

/// One drawn copy of a mesh: where it is and how its material looks, as the GPU reads it per instance.
struct DrawInstance {
    glm::mat4 model{1};
    /// The material's "_Color" (white without one).
    glm::vec4 color{1};
    /// Scale (xy) and offset (zw) of the "_MainTex" coordinates.
    glm::vec4 uvTransform{1, 1, 0, 0};
    /// The material's "_EmissionColor" in rgb (black without one); its "_Cutoff" in w (0 without
    /// one): fragments whose alpha is at or below a cut-off above 0 are not drawn.
    glm::vec4 emission{0};
};

/// Instances of one mesh with one texture, drawn with a single call.
struct DrawBatch {
    PrimitiveType mesh = PrimitiveType::Box;
    /// nullptr: the material has no texture.
    const Texture* texture = nullptr;
    /// Drawn after every opaque batch, blended, its instances farthest first (never a material
    /// with a "_Cutoff": cut-out surfaces are drawn whole or not at all, with the opaque ones).
    bool transparent = false;
    /// The texture is laid by world position (material "_WorldMapping" 1): each face takes the two
    /// world axes along it, so facades of any size show storeys and bays of one size.
    bool worldMapped = false;
    /// The material has a "_Cutoff": drawn by the shader that can leave fragments out, which costs
    /// the early depth test on a software renderer, so no other batch uses it.
    bool cutOut = false;
    /// Drawn with the coarse mesh (PrimitiveMesh::GetCoarse): small on screen, where its facets
    /// would be under a pixel.
    bool coarse = false;
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
};

/// What one camera sees this frame, sorted for drawing: the active renderers of the RenderWorld
/// whose layer the camera draws and whose bounds touch its view, grouped into batches (colours
/// travel per instance, so materials that differ only in colour share a batch), and the polylines.
/// Renderers past their draw distance from the camera are left out. With a sun's view volume it
/// also gathers the shadow casters inside it, by mesh only.
/// Valid until the next Build; pointers in it are not kept across frames.
class RenderQueue {
public:
    /// Refills the queue for `camera`, and the casters inside `casters` when given.
    void Build(const RenderWorld& world, const Camera& camera, const Frustum* casters = nullptr);

    /// Opaque batches first, then transparent ones.
    [[nodiscard]] const std::vector<DrawBatch>& GetBatches() const { return batches_; }
    /// Every batch's instances, one batch after another.
    [[nodiscard]] const std::vector<DrawInstance>& GetInstances() const { return instances_; }
    /// Polylines with at least two points.
    [[nodiscard]] const std::vector<const LineRenderer*>& GetLines() const { return lines_; }
    /// Opaque shadow casters, one batch per mesh (textures do not matter to a shadow).
    [[nodiscard]] const std::vector<DrawBatch>& GetCasterBatches() const { return casterBatches_; }
    [[nodiscard]] const std::vector<DrawInstance>& GetCasterInstances() const { return casterInstances_; }

    /// Opaque renderers wholly this far from the camera are drawn after all nearer ones.
    static constexpr float kFarTier = 45;
    /// Round meshes smaller than this fraction of their distance are drawn coarse: about 60 pixels
    /// across at most on a 720-pixel-high 60-degree view, where a coarse facet's edge strays from
    /// the round outline by about a pixel.
    static constexpr float kCoarseSize = 0.1f;

private:
    struct Entry {
        PrimitiveType mesh;
        const Texture* texture;
        bool transparent;
        bool worldMapped;
        bool cutOut;
        /// Wholly past kFarTier from the camera.
        bool far;
        bool coarse;
        float distance;
        DrawInstance instance;
    };

    std::vector<Entry> entries_;
    std::vector<uint32_t> order_;
    std::vector<DrawBatch> batches_;
    std::vector<DrawInstance> instances_;
    std::vector<const LineRenderer*> lines_;
    std::vector<Entry> casters_;
    std::vector<DrawBatch> casterBatches_;
    std::vector<DrawInstance> casterInstances_;
};

}  // namespace sky
