#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/foundation/EnumBounds.h"
#include "engine/render/Material.h"

namespace sky {
class Renderer;
}

namespace sky::game {

class DestroySceneObject;

/// Which kind of look a RandomNPC varies.
enum class SkinType { Mesh = 0, Mat = 1 };
SKY_ENUM_RANGE(SkinType, Mesh, Mat)

/// Gives a spawned character a random look once, at start: one of several body meshes (children
/// of the character) or one of several materials on one renderer.
class RandomNPC final : public Component {
public:
    /// Configured: the kind of variation.
    SkinType skinType = SkinType::Mesh;
    /// Configured, for Mesh: alternative bodies, one of which is shown.
    std::vector<Ref<GameObject>> npcSkin;
    /// Configured, for Mat: alternative materials, one of which goes on `rend`.
    std::vector<Ref<Material>> npcSkinsMat;
    /// Configured, for Mat: the renderer that receives the material.
    Ref<Renderer> rend;
    /// For Mesh: the character's far-traffic remover (found among its parents at start), whose
    /// visibility test is pointed at the body shown.
    Ref<DestroySceneObject> destroySceneObject;

    /// Checks the configured values read from a file (the loader calls it before Awake).
    void Validate(LoadContext& ctx) override;

protected:
    /// Picks the look; with nothing to pick from (made in code) the look stays as it is.
    void Start() override;

private:
    void PickMaterial();
    void PickMesh();
};

}  // namespace sky::game
