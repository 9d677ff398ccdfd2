#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky {
class Material;
class Texture;
}  // namespace sky

namespace sky::game {

/// On a car body's renderer: a paint picked at random when the car is made, burnt paint once it
/// explodes. Both go on the renderer's own material, so other cars keep theirs.
class RandomMatColor final : public Component {
public:
    /// The paint variants.
    std::vector<Ref<Texture>> bodyColors;
    /// Burnt paint.
    Ref<Texture> destroyedTex;
    /// Run-time: the renderer's own material.
    Ref<Material> mat;

    /// Gives the body its burnt paint.
    void DestoryMatColor();

protected:
    void Start() override;
};

}  // namespace sky::game
