#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace sky::game {

/// Moves its object by a fixed offset on demand and puts it back where it was created each time
/// the object is activated.
class Teleport final : public Component {
public:
    /// Offset of one teleport.
    glm::vec3 Range{0};
    /// Position at creation.
    glm::vec3 startPos{0};

    /// Moves the object by Range with its renderers switched off around the move.
    void CustomTeleport();

protected:
    void Awake() override;
    void OnEnable() override;
};

}  // namespace sky::game
