/*
 * Draws a rope as a line of points that shoots out with a wave. Grapple stores the ends and
 * restarts the clock, and each UpdateGrapple call then advances the clock and rebuilds the points
 * while the rope is active. Three curves shape the sideways offset: strength over time, strength
 * along the rope, and the wave itself. UnGrapple only clears the active flag, so one more
 * UpdateGrapple is needed to hide the line.
 */
#include "game/powers/GrapplingRope.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "engine/render/LineRenderer.h"

namespace sky::game {
namespace {

/// World up turned by the rotation that looks along `dir` with world up as its hint: the rope's
/// sideways axis, perpendicular to it and pointing upwards for a rope that is not vertical.
glm::vec3 SidewaysAxis(const glm::vec3& dir) {
    constexpr glm::vec3 kUp{0, 1, 0};
    const float length = glm::length(dir);
    // Written as a negated comparison so that a NaN length is caught here as well.
    if (!(length > 1e-6f)) return kUp;  // no direction: the identity rotation
    const glm::vec3 forward = dir / length;
    const glm::vec3 side = glm::cross(kUp, forward);
    if (glm::length(side) < 1e-6f) {
        // Straight up or down: the look rotation turns forward (+Z) onto the rope about +X.
        return forward.y > 0 ? glm::vec3(0, 0, -1) : glm::vec3(0, 0, 1);
    }
    // A level rope along +Z gives (0, 1, 0); one climbing at 45 degrees gives about (0, 0.71,
    // -0.71), still square to the rope.
    return glm::cross(forward, glm::normalize(side));
}

}  // namespace

void GrapplingRope::Grapple(const glm::vec3& start, const glm::vec3& end) {
    _time = 0;
    _start = start;
    _end = end;
    _active = true;
}

void GrapplingRope::UnGrapple() { _active = false; }

void GrapplingRope::UpdateGrapple() {
    if (lineRenderer) lineRenderer->SetEnabled(_active);
    if (_active) ProcessBounce();
}

glm::vec3 GrapplingRope::GetPos(float d) const { return _start + (_end - _start) * std::clamp(d, 0.f, 1.f); }

// Stretches t over the curve's own length: if MaxTime is 2, t = 0.5 samples the curve at 1.
float GrapplingRope::Eval(const AnimationCurve& c, float t) { return c.Evaluate(t * c.MaxTime()); }

float GrapplingRope::UsableSegments() {
    float n = segments;
    std::string why;
    // Tested first because NaN fails the ordered comparisons below and would go on to the integer
    // cast in ProcessBounce.
    if (std::isnan(n)) {
        n = 0;
        why = "not a number; drawn as 0";
    } else if (n > static_cast<float>(kMaxSegments)) {
        n = static_cast<float>(kMaxSegments);
        why = fmt::format("more than a rope draws; drawn as {}", kMaxSegments);
    } else if (n < 0) {
        n = 0;
        why = "negative; drawn as 0";
    } else if (n != std::floor(n)) {
        why = "not a whole number; the last point lies past the rope's end";
    }
    // Warns once per rope, since this runs on every drawn frame. The configured value itself is
    // not changed.
    if (!why.empty() && !warnedSegments_) {
        warnedSegments_ = true;
        Log::Warning("GrapplingRope \"{}\": segments {} is {}", GetName(), segments, why);
    }
    return n;
}

void GrapplingRope::ProcessBounce() {
    const float dt = Time::DeltaTime();
    const float k = std::clamp(animSpeed * dt, 0.f, 1.f);
    // Eases out but never slower than 0.2 per second, so the clock does reach 1. With animSpeed 3
    // and a 0.02 s frame, the step is 0.06 at the start and 0.004 from 0.95 on.
    const float step = std::max((1 - _time) * k, 0.2f * dt);
    _time = std::abs(1 - _time) <= step ? 1.f : _time + step;

    const float n = UsableSegments();
    points_.clear();
    points_.push_back(_start);
    const glm::vec3 up = SidewaysAxis(_end - _start);
    const float strength = Eval(effectOverTime, _time);
    // Counted in whole steps so a fractional or capped count still ends.
    const int last = static_cast<int>(std::ceil(n + 1)) - 1;
    for (int i = 1; i <= last && static_cast<float>(i) < n + 1; ++i) {
        const float d = static_cast<float>(i) * (1 / n);
        // With curveSize 4 and d = 0.575, e is 2.3 and wraps to 0.3; a scroll of 0.5 takes it to
        // -0.2, which wraps to 0.8.
        float e = d * curveSize;
        e -= std::max(0.f, std::ceil(e - 1));  // into (0, 1]: exactly 1 stays 1
        e -= scrollSpeed * _time;
        e += std::max(0.f, std::ceil(-e));  // back into [0, 1)
        // The three factors multiply, so where one of them is 0 the point lies on the straight
        // line.
        const float h = strength * Eval(curveEffectOverDistance, d) * Eval(curve, e);
        points_.push_back(GetPos(d) + up * h);
    }
    if (lineRenderer) lineRenderer->SetPositions(points_);
}

// Rejects empty curves at load, because ProcessBounce evaluates all three without checking.
void GrapplingRope::Validate(LoadContext& ctx) {
    for (auto [name, c] : {std::pair{"effectOverTime", &effectOverTime}, std::pair{"curve", &curve},
                           std::pair{"curveEffectOverDistance", &curveEffectOverDistance}}) {
        if (c->Empty()) ctx.FailAt(name, "a curve needs at least one key");
    }
}

SKY_REGISTER(GrapplingRope, sky::Component) {
    type.Field("effectOverTime", &GrapplingRope::effectOverTime)
        .Field("curve", &GrapplingRope::curve)
        .Field("curveEffectOverDistance", &GrapplingRope::curveEffectOverDistance)
        .Field("curveSize", &GrapplingRope::curveSize)
        .Field("scrollSpeed", &GrapplingRope::scrollSpeed)
        .Field("segments", &GrapplingRope::segments)
        .Field("animSpeed", &GrapplingRope::animSpeed)
        .Field("lineRenderer", &GrapplingRope::lineRenderer)
        .Field("_start", &GrapplingRope::_start)
        .Field("_end", &GrapplingRope::_end)
        .Field("_time", &GrapplingRope::_time)
        .Field("_active", &GrapplingRope::_active)
        .ReadOnly("Grappling", &GrapplingRope::Grappling)
        .Op("UnGrapple", &GrapplingRope::UnGrapple)
        .Op("UpdateGrapple", &GrapplingRope::UpdateGrapple);
}

}  // namespace sky::game
