#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace sky {

/// Places the shown children of its layout element in rows of `columns` cells, from the top left,
/// `padding` from the edges and `spacing` apart; each child takes the cell's size. Runs every late
/// update, and at once through Arrange for children made during the frame.
class GridLayout : public Component {
public:
    /// Lays the shown children out now (children being removed are skipped).
    void Arrange();
    /// Checks the configured values read from a file (the loader calls it before Awake).
    void Validate(LoadContext& ctx) override;

    glm::vec2 cellSize{100, 100};
    glm::vec2 spacing{0, 0};
    glm::vec2 padding{0, 0};
    int columns = 1;

protected:
    void LateUpdate() override;
};

}  // namespace sky
