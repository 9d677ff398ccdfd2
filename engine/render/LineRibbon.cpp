/*
 * Builds a triangle ribbon from a line in three passes. The first gathers world points without
 * repeats, the second measures the length run up to each point, and the third places a left and a
 * right vertex per point before neighbouring pairs are joined into triangles. Later passes divide
 * by lengths, so they rely on the first leaving no segment of near-zero length.
 */
#include "engine/render/LineRibbon.h"

#include <glm/geometric.hpp>

#include "engine/render/LineRenderer.h"

namespace sky {
namespace {
constexpr float kMinSegment = 1e-5f;

/// A unit vector across `along` and facing `toEye`; any unit vector across `along` when those
/// two are parallel.
glm::vec3 Across(const glm::vec3& along, const glm::vec3& toEye, const glm::vec3& previous) {
    glm::vec3 side = glm::cross(along, toEye);
    if (glm::dot(side, side) > 1e-10f) return glm::normalize(side);
    // When the line points straight at the eye, keeping the last point's side stops the ribbon
    // from twisting. The first point has none (zero), so a world axis is used instead.
    if (glm::dot(previous, previous) > 0) return previous;
    side = glm::cross(along, glm::vec3(0, 1, 0));
    if (glm::dot(side, side) < 1e-10f) side = glm::cross(along, glm::vec3(1, 0, 0));
    return glm::normalize(side);
}
}  // namespace

void LineRibbon::Append(const LineRenderer& line, const glm::vec3& eye, std::vector<LineVertex>& out) {
    std::vector<glm::vec3> points;
    points.reserve(static_cast<size_t>(line.GetPositionCount()) + 1);
    for (int i = 0; i < line.GetPositionCount(); ++i) {
        const glm::vec3 p = line.GetWorldPosition(i);
        // Keeps each segment longer than kMinSegment, so the total length below is above 0.
        if (points.empty() || glm::distance(points.back(), p) > kMinSegment) points.push_back(p);
    }
    // Two points have no loop to close; going back would only cover the same segment.
    if (line.loop && points.size() > 2 && glm::distance(points.back(), points.front()) > kMinSegment)
        points.push_back(points.front());
    if (points.size() < 2) return;

    std::vector<float> along(points.size(), 0.f);
    for (size_t i = 1; i < points.size(); ++i)
        along[i] = along[i - 1] + glm::distance(points[i - 1], points[i]);
    const float total = along.back();

    const glm::vec4 startColor = line.startColor.ToVec4(), endColor = line.endColor.ToVec4();
    std::vector<LineVertex> left(points.size()), right(points.size());
    glm::vec3 side(0);
    for (size_t i = 0; i < points.size(); ++i) {
        const glm::vec3& before = points[i > 0 ? i - 1 : i];
        const glm::vec3& after = points[i + 1 < points.size() ? i + 1 : i];
        // Inner points use the line between both neighbours, so the two segments at a corner share
        // one slanted edge and leave no gap.
        glm::vec3 direction = after - before;
        // A path that doubles back on itself: follow the segment that arrives here.
        if (glm::dot(direction, direction) < kMinSegment * kMinSegment) direction = points[i] - before;
        side = Across(glm::normalize(direction), eye - points[i], side);
        // Share of the length, not of the point count: widths 0.1 to 0.3 give 0.2 halfway along,
        // so half is 0.1.
        const float t = along[i] / total;
        const float half = 0.5f * (line.startWidth + (line.endWidth - line.startWidth) * t);
        const glm::vec4 color = startColor + (endColor - startColor) * t;
        left[i] = {points[i] - side * half, color};
        right[i] = {points[i] + side * half, color};
    }
    for (size_t i = 0; i + 1 < points.size(); ++i)
        out.insert(out.end(), {left[i], right[i], right[i + 1], left[i], right[i + 1], left[i + 1]});
}

}  // namespace sky
