#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/foundation/Bounds.h"
#include "engine/render/Material.h"

namespace sky {

/// Base of everything drawn in the world: materials, world bounds and visibility. Enabled
/// renderers are listed in the RenderWorld, which the window draws from.
///
/// Materials: `sharedMaterials` are the configured assets, shared with every other user.
/// GetMaterial gives this renderer its own copy of slot 0 on first use and puts the copy in the
/// slot, so later changes to it touch this renderer only (GetSharedMaterial then returns the copy).
class Renderer : public Component {
public:
    /// World-space box around what is drawn.
    [[nodiscard]] virtual Bounds GetBounds() const = 0;
    /// Active, enabled, and inside the view of at least one enabled camera that draws its layer.
    [[nodiscard]] bool IsVisible() const;

    /// Material of slot 0, or nullptr.
    [[nodiscard]] Material* GetSharedMaterial() const;
    /// Puts `material` in slot 0, dropping this renderer's own copy of that slot if it had one.
    void SetSharedMaterial(Material* material);
    /// This renderer's own copy of slot 0, made on first use (a default material when none is set).
    Material* GetMaterial();
    /// Own copies of every slot, made on first use.
    std::vector<Material*> GetMaterials();
    /// Checks the values read from a file (the loader calls it once they are all in).
    void Validate(LoadContext& ctx) override;

    /// Configured materials, one per sub-mesh.
    std::vector<Ref<Material>> sharedMaterials;
    /// Farthest the camera may be from the bounds for it to be drawn, world units; 0: any distance.
    /// Small details of a far building or street (ledges, benches) go first, its bulk stays.
    float drawDistance = 0;
    /// Whether it darkens what lies behind it from the sun (flat markings and the ground do not).
    bool castShadows = true;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderWorld;
    /// Copy for slot `index`, made when the slot does not hold one yet.
    Material* InstanceAt(size_t index);

    std::vector<std::unique_ptr<Material>> instances_;
    int32_t worldIndex_ = -1;
};

}  // namespace sky
