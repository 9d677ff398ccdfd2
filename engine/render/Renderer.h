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

    /// Configured materials, one per sub-mesh.
    std::vector<Ref<Material>> sharedMaterials;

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
