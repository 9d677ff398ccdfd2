#pragma once
#include <glm/vec3.hpp>

#include <vector>

#include "engine/animation/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky {
class LineRenderer;
}

namespace sky::game {

/// Draws the grapple rope as a polyline from its start (the gun tip) to its end. A fresh shot
/// settles from a travelling wave to its final shape over successive redraws; the grapple hook
/// moves the ends and asks for one redraw per frame.
class GrapplingRope final : public Component {
public:
    /// Most points a rope draws: more segments than this are drawn as this many.
    static constexpr int kMaxSegments = 1000;

    /// Wave strength over the settling progress (0 at the shot, 1 settled).
    AnimationCurve effectOverTime;
    /// The wave's shape; one period is laid along the rope `curveSize` times.
    AnimationCurve curve;
    /// Wave strength along the rope (0 at the start, 1 at the end).
    AnimationCurve curveEffectOverDistance;
    float curveSize = 0;
    /// Wave periods the pattern scrolls while settling.
    float scrollSpeed = 0;
    /// Rope segments; the polyline has one point per segment plus the start.
    float segments = 0;
    /// Rate (per second) at which the settling progress approaches 1.
    float animSpeed = 0;
    Ref<LineRenderer> lineRenderer;

    /// Run-time: the rope's ends (world positions), its settling progress (0..1) and whether a
    /// rope is out.
    glm::vec3 _start{0};
    glm::vec3 _end{0};
    float _time = 0;
    bool _active = false;

    /// Shoots a new rope from `start` to `end`, settling from the start again.
    void Grapple(const glm::vec3& start, const glm::vec3& end);
    /// Marks the rope as gone; the next UpdateGrapple hides it.
    void UnGrapple();
    void UpdateStart(const glm::vec3& start) { _start = start; }
    void UpdateEnd(const glm::vec3& end) { _end = end; }
    /// Shows the renderer exactly while a rope is out, and redraws it then.
    void UpdateGrapple();
    /// The point at fraction `d` (clamped to 0..1) along the straight rope.
    [[nodiscard]] glm::vec3 GetPos(float d) const;
    /// `c` at `t` times its last key's time, so every curve takes 0..1 whatever its length.
    [[nodiscard]] static float Eval(const AnimationCurve& c, float t);
    /// A rope is out.
    [[nodiscard]] bool Grappling() const { return _active; }
    /// Checks the configured curves read from a file (the loader calls it before Awake).
    void Validate(LoadContext& ctx) override;

private:
    /// One redraw: a settling step, then the points of the waved rope.
    void ProcessBounce();
    /// How many points follow the start for the current `segments`, warning once about a
    /// value that cannot be drawn as given.
    [[nodiscard]] float UsableSegments();

    bool warnedSegments_ = false;
    // Kept between redraws so a redraw allocates nothing once it has room.
    std::vector<glm::vec3> points_;
};

}  // namespace sky::game
