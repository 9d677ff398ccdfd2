/*
 * Moves its object along a polyline at a set speed, shaped by an ease, and turns it toward the
 * segment it is on. StartMove copies the path's points into route_ and measures them; each Update
 * then advances travelled_, turns it into a position and fires movementEnd on arrival. Later
 * changes to the path take effect only at the next StartMove.
 */
#include "kits/pathmover/PathMover.h"

#include <glm/geometric.hpp>

#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/foundation/Log.h"

namespace sky::pathmover {

void PathMover::StartMove() {
    if (!path) {
        Log::Warning("{}: path mover started without a path", GetName());
        return;
    }
    route_ = path->GetWorldPoints();
    // An empty path still gets one point, the current position, so route_.back() is valid in
    // Update and the move ends there at once.
    if (moveToPath || route_.empty()) route_.insert(route_.begin(), GetTransform().GetPosition());
    length_ = 0;
    for (size_t i = 1; i < route_.size(); ++i) length_ += glm::distance(route_[i - 1], route_[i]);
    travelled_ = 0;
    moving_ = true;
}

void PathMover::Stop() { moving_ = false; }

void PathMover::Update() {
    if (!moving_) return;
    if (speed > 0 && length_ > 0) travelled_ += speed * Time::DeltaTime();
    // A route without length arrives at any speed; one with length never arrives while speed is 0
    // or less.
    const bool arrived = length_ <= 0 || (speed > 0 && travelled_ >= length_);
    // The ease shapes progress over the whole trip: the total time is length / speed.
    const float progress = length_ > 0 ? Evaluate(ease, std::min(travelled_ / length_, 1.f)) : 1.f;
    float along = progress * length_;
    glm::vec3 position = route_.back(), heading(0);
    for (size_t i = 1; i < route_.size(); ++i) {
        const float seg = glm::distance(route_[i - 1], route_[i]);
        // Walks the segments, using up the distance: with lengths 3 and 4 and along 5, 2 is left
        // for the second, so t is 0.5. The last segment takes whatever rounding or the ease leaves
        // over.
        if (along <= seg || i + 1 == route_.size()) {
            const float t = seg > 0 ? std::min(along / seg, 1.f) : 1.f;
            position = route_[i - 1] + (route_[i] - route_[i - 1]) * t;
            heading = route_[i] - route_[i - 1];
            break;
        }
        along -= seg;
    }
    Transform& tr = GetTransform();
    tr.SetPosition(position);
    // A zero-length segment has no direction, so the rotation stays as it is.
    if (glm::dot(heading, heading) > 1e-8f) {
        const glm::vec3 before = tr.GetEulerAngles();
        tr.SetForward(heading);
        glm::vec3 after = tr.GetEulerAngles();
        if (lockRotation & static_cast<int>(LockAxis::X)) after.x = before.x;
        if (lockRotation & static_cast<int>(LockAxis::Y)) after.y = before.y;
        if (lockRotation & static_cast<int>(LockAxis::Z)) after.z = before.z;
        tr.SetEulerAngles(after);
    }
    if (arrived) {
        // Cleared before the event, so a listener that calls StartMove is not stopped again
        // afterwards.
        moving_ = false;
        movementEnd.Invoke();
    }
}

SKY_REGISTER(PathMover, sky::Component) {
    type.Field("path", &PathMover::path)
        .Field("speed", &PathMover::speed)
        .Field("ease", &PathMover::ease)
        .Field("moveToPath", &PathMover::moveToPath)
        .Field("lockRotation", &PathMover::lockRotation)
        .Field("movementEnd", &PathMover::movementEnd)
        .Op("StartMove", &PathMover::StartMove)
        .Op("Stop", &PathMover::Stop);
}

}  // namespace sky::pathmover
