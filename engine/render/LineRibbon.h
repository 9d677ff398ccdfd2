#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <vector>

namespace sky {

class LineRenderer;

/// One corner of a polyline's ribbon.
struct LineVertex {
    glm::vec3 position{0};
    glm::vec4 color{1};
};

/// Turns a polyline into a flat ribbon that faces the eye, its width and colour running from the
/// line's start values to its end values along its length.
class LineRibbon {
public:
    /// Appends the ribbon's triangles (two per segment) for a view from `eye`. Repeated points
    /// are skipped; fewer than two distinct points add nothing.
    static void Append(const LineRenderer& line, const glm::vec3& eye, std::vector<LineVertex>& out);
};

}  // namespace sky
