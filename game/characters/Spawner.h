#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace sky {
class Template;
}

namespace sky::game {

/// Creates copies of a template every spawnFrequency seconds where it stands, while it steps
/// forward and turns a little every frame, so it travels in a circle (faster at higher frame
/// rates: the motion is per frame, not per second).
class Spawner final : public Component {
public:
    /// Configured: what is created.
    Ref<Template> prefabToSpawn;
    /// Configured: seconds between creations.
    float spawnFrequency = 6;
    /// Configured: also one copy at start.
    bool spawnOnStart = false;
    /// Configured; the motion does not consult it.
    bool move = true;
    /// Configured: units stepped along the own forward axis every frame.
    float moveAmount = 5;
    /// Configured: degrees turned about the own vertical axis every frame.
    float turnAmount = 5;
    /// Seconds since the last timed creation.
    float spawnTimer = 0;

    /// One copy of prefabToSpawn here, unrotated; nothing without a template.
    void Spawn();

protected:
    void Start() override;
    void Update() override;
};

}  // namespace sky::game
