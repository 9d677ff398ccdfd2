/*
 * Instantiates a template on a timer while moving its own object every frame. With the default 5
 * units and 5 degrees per frame, the path closes after 72 frames, a circle of about 57 units
 * radius.
 */
#include "game/characters/Spawner.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/assets/Template.h"
#include "engine/core/Register.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace sky::game {

void Spawner::Start() {
    if (spawnOnStart) Spawn();
}

void Spawner::Update() {
    spawnTimer += Time::DeltaTime();
    if (spawnTimer >= spawnFrequency) {
        // Restarts from zero and drops the overshoot, so the interval is spawnFrequency rounded up
        // to a whole frame. The copy appears where the spawner stood before this frame's move.
        spawnTimer = 0;
        Spawn();
    }
    Transform& t = GetTransform();
    t.Translate(t.GetForward() * moveAmount);
    t.Rotate({0, turnAmount, 0});
}

void Spawner::Spawn() {
    if (Template* prefab = prefabToSpawn.Get())
        prefab->Instantiate(GetTransform().GetPosition(), glm::quat(1, 0, 0, 0));
}

SKY_REGISTER(Spawner, sky::Component) {
    type.Field("prefabToSpawn", &Spawner::prefabToSpawn)
        .Field("spawnFrequency", &Spawner::spawnFrequency)
        .Field("spawnOnStart", &Spawner::spawnOnStart)
        .Field("move", &Spawner::move)
        .Field("moveAmount", &Spawner::moveAmount)
        .Field("turnAmount", &Spawner::turnAmount)
        .Field("spawnTimer", &Spawner::spawnTimer)
        .Op("Spawn", &Spawner::Spawn);
}

}  // namespace sky::game
