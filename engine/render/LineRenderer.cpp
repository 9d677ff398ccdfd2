/*
 * Stores a polyline's points and answers questions about them in world space. Index access goes
 * through one range check that logs and refuses, so a bad index neither reads nor writes the list.
 * Points are kept as given; whether the object's transform applies is decided at each read, so
 * switching useWorldSpace reinterprets the same numbers.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/Register.h"
#include "engine/foundation/Log.h"

namespace sky {

void LineRenderer::SetPositionCount(int count) {
    if (count < 0) {
        Log::Error("LineRenderer \"{}\": position count {} taken as 0", GetName(), count);
        count = 0;
    }
    positions_.resize(static_cast<size_t>(count), glm::vec3(0));
}

bool LineRenderer::InRange(int index, const char* operation) const {
    // With no points every index is refused, 0 included.
    if (index >= 0 && index < GetPositionCount()) return true;
    Log::Error("LineRenderer \"{}\": {} index {} outside 0..{}", GetName(), operation, index,
               GetPositionCount() - 1);
    return false;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    if (!InRange(index, "GetPosition")) return glm::vec3(0);
    return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPosition(int index, const glm::vec3& position) {
    if (!InRange(index, "SetPosition")) return;
    positions_[static_cast<size_t>(index)] = position;
}

glm::vec3 LineRenderer::GetWorldPosition(int index) const {
    const glm::vec3 p = GetPosition(index);
    return useWorldSpace ? p : GetTransform().TransformPoint(p);
}

Bounds LineRenderer::GetBounds() const {
    if (positions_.empty()) return {GetTransform().GetPosition(), glm::vec3(0)};
    const auto world = [&](const glm::vec3& p) {
        return useWorldSpace ? p : GetTransform().TransformPoint(p);
    };
    // Starts as a zero-size box at the first point, so that nothing but the line's own points
    // shapes it.
    Bounds b{world(positions_[0]), glm::vec3(0)};
    for (const glm::vec3& p : positions_)
        b.Encapsulate(world(p));
    // The drawn ribbon reaches half its width to either side: widths 0.2 and 0.6 give 0.3.
    b.Expand(std::max(startWidth, endWidth) * 0.5f);
    return b;
}

SKY_REGISTER(LineRenderer, sky::Renderer) {
    type.Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("loop", &LineRenderer::loop)
        .Op("SetPositionCount", &LineRenderer::SetPositionCount)
        .ReadOnly("positionCount", &LineRenderer::GetPositionCount);
}

}  // namespace sky
