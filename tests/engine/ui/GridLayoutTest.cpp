/*
 * Arranges five children in a two-column grid and checks which cell each shown child gets, first
 * by a direct Arrange and then through the world's frame update. It ends with two configurations
 * that must be rejected with an error naming the field.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/GridLayout.h"
#include "engine/ui/UIRect.h"
#include "support/TestWorld.h"

namespace sky {
namespace {

TEST(GridLayoutTest, ShownChildrenFillRowsFromTheTopLeftAndHiddenOrRemovedOnesKeepNoCell) {
    test::TestWorld world;
    GameObject& grid = world.Make("Grid");
    auto& layout = grid.AddComponent<GridLayout>();
    layout.columns = 2;
    layout.cellSize = {100, 50};
    layout.spacing = {10, 5};
    layout.padding = {4, 2};
    std::vector<UIRect*> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(&world.Make("Cell" + std::to_string(i), &grid.GetTransform()).AddComponent<UIRect>());
    cells[1]->GetGameObject().SetActive(false);
    // No frame runs before Arrange, so a destroyed child must lose its cell at once.
    Destroy(&cells[2]->GetGameObject());
    layout.Arrange();
    // Shown: 0, 3 and 4, in child order.
    EXPECT_EQ(cells[0]->anchoredPosition, glm::vec2(4, -2));
    // One column step is 100 + 10, so x is 4 + 110 = 114. One row step is 50 + 5, so the next row
    // lies at -(2 + 55) = -57.
    EXPECT_EQ(cells[3]->anchoredPosition, glm::vec2(114, -2));
    EXPECT_EQ(cells[4]->anchoredPosition, glm::vec2(4, -57));
    EXPECT_EQ(cells[4]->sizeDelta, glm::vec2(100, 50));
    EXPECT_EQ(cells[4]->anchorMin, glm::vec2(0, 1));
    EXPECT_EQ(cells[4]->pivot, glm::vec2(0, 1));

    cells[1]->GetGameObject().SetActive(true);
    world.Frames(1);  // laid out again every frame
    EXPECT_EQ(cells[1]->anchoredPosition, glm::vec2(114, -2));
    EXPECT_EQ(cells[3]->anchoredPosition, glm::vec2(4, -57));

    EXPECT_NE(test::ConfigError("GridLayout", R"("columns": 0)").find("columns"), std::string::npos);
    EXPECT_NE(test::ConfigError("GridLayout", R"("cellSize": [0, 10])").find("cellSize"), std::string::npos);
}

}  // namespace
}  // namespace sky
