#pragma once
#include <glm/vec3.hpp>

#include <vector>

#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "engine/foundation/Ease.h"
#include "engine/foundation/EnumBounds.h"
#include "kits/pathmover/WaypointPath.h"

namespace sky::pathmover {

/// Axes a mover keeps its rotation on while it turns along the path.
enum class LockAxis { None = 0, X = 1, Y = 2, Z = 4 };
SKY_ENUM_FLAGS(LockAxis, 7)

/// Moves its object along a waypoint path at a speed, with an ease over the whole trip, turning
/// it along the way; added at run time and started with StartMove().
class PathMover final : public Component {
public:
    Ref<WaypointPath> path;
    float speed = 5;
    Ease ease = Ease::Linear;
    /// Travel to the first waypoint before following the path.
    bool moveToPath = false;
    /// Rotation axes left untouched while turning (LockAxis bits).
    int lockRotation = 0;
    /// Invoked once when the end of the path is reached.
    Event<> movementEnd;

    void StartMove();
    void Stop();
    [[nodiscard]] bool IsMoving() const { return moving_; }

protected:
    void Update() override;

private:
    std::vector<glm::vec3> route_;
    float length_ = 0;
    float travelled_ = 0;
    bool moving_ = false;
};

}  // namespace sky::pathmover
