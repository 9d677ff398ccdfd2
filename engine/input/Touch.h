#pragma once
#include <glm/vec2.hpp>

namespace sky {

/// Where a finger is in its contact: Began and Ended each last exactly one frame.
enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

/// One finger on the screen this frame, in screen pixels (origin bottom left).
struct Touch {
    int fingerId = 0;
    glm::vec2 position{0};
    /// Movement since the previous frame.
    glm::vec2 deltaPosition{0};
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace sky
