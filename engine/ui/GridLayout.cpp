/*
 * Positions child rectangles in a grid by overwriting their anchors, pivot, size and position.
 * This repeats every late update, so values set by hand on a placed child do not last.
 */
#include "engine/ui/GridLayout.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Register.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIRect.h"

namespace sky {

void GridLayout::Validate(LoadContext& ctx) {
    // Only the first problem is reported. The negated size test also rejects NaN, which a plain
    // "<= 0" would let through.
    if (columns < 1)
        ctx.FailAt("columns", fmt::format("{} columns; a grid needs at least 1", columns));
    else if (!(cellSize.x > 0 && cellSize.y > 0))
        ctx.FailAt("cellSize", "a cell needs a width and a height above 0");
}

void GridLayout::LateUpdate() {
    Arrange();
}

void GridLayout::Arrange() {
    // Columns can change after loading, so the count is guarded again here; zero would divide by
    // zero below.
    const int perRow = columns < 1 ? 1 : columns;
    const Transform& t = GetTransform();
    // Counted apart from the child index, so skipped children leave no gap.
    int cell = 0;
    for (int i = 0; i < t.GetChildCount(); ++i) {
        GameObject& child = t.GetChild(i).GetGameObject();
        if (!child.IsActiveSelf() || child.IsDestroying()) continue;
        auto* rect = child.GetComponent<UIRect>();
        if (!rect) continue;
        const int row = cell / perRow, col = cell % perRow;
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 1};
        rect->sizeDelta = cellSize;
        // Y is negated because rows go down from the top-left anchor. With 3 columns, cells of
        // 100, spacing 10 and padding 5, cell 4 is row 1, column 1, at (115, -115).
        rect->anchoredPosition = {padding.x + static_cast<float>(col) * (cellSize.x + spacing.x),
                                  -(padding.y + static_cast<float>(row) * (cellSize.y + spacing.y))};
        ++cell;
    }
}

SKY_REGISTER(GridLayout, sky::Component) {
    type.Field("cellSize", &GridLayout::cellSize)
        .Field("spacing", &GridLayout::spacing)
        .Field("padding", &GridLayout::padding)
        .Field("columns", &GridLayout::columns)
        .Op("Arrange", &GridLayout::Arrange);
}

}  // namespace sky
