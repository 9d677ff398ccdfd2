#pragma once
#include <string>
#include <vector>

#include "engine/foundation/Rect.h"

namespace sky {

/// Checks the layout the enabled canvases show now, at the current screen size, against the rules
/// every screen keeps on every phone:
/// - every shown label fits its rectangle (laid out as it is drawn, TextLayout);
/// - no two shown labels, controls (buttons, toggles, sliders) or images (sticks, rings, icons,
///   bars) overlap, unless one holds the other or either is designed to (UIRect::allowOverlap, on
///   it or above it); images that span the whole safe area are backdrops and may lie under all;
/// - everything drawn stays inside the screen's safe area, on canvases that keep to it (and every
///   canvas that shows something must), unless placed to ignore it (UIRect::ignoreSafeArea);
/// - nothing drawn on a canvas that does not cover play (Canvas::coversPlay) lies over a keep-out
///   area, such as the hero's figure.
/// Shown means as UiDrawList draws: active, under enabled canvases, not faded out, not clear.
class LayoutAudit {
public:
    /// A part of the screen the HUD must leave clear, in pixels (origin bottom left).
    struct KeepOut {
        std::string name;
        Rect rect;
    };

    /// One line per problem found, naming the elements by object path; empty when all is well.
    [[nodiscard]] static std::vector<std::string> Inspect(const std::vector<KeepOut>& keepOut = {});
};

}  // namespace sky
