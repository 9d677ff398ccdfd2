/*
 * Walks the player along a route of checkpoints, keeping one live and the next one visible. Start
 * sets up the first pair, and each ProcessNextCheckPoint call moves that pair one step on. Index
 * checks sit in At, so the steps near the end of the route need only a null test.
 */
#include "game/core/LevelHandler.h"

#include "engine/core/Register.h"
#include "engine/foundation/Log.h"
#include <fmt/format.h>

#include "engine/core/Register.h"
#include "game/core/Checkpoint.h"
#include "game/core/DirectionArrow.h"

namespace sky::game {

void LevelHandler::Awake() {
    ins = this;
}

void LevelHandler::Validate(LoadContext& ctx) {
    if (checkpoints.size() < 2)
        ctx.FailAt("checkpoints", fmt::format("a route needs at least two checkpoints, it has {}", checkpoints.size()));
}

void LevelHandler::Start() {
    const int count = static_cast<int>(checkpoints.size());
    // A shorter route made in code still plays: one checkpoint is guided to without a preview,
    // none guides nowhere.
    for (int i = 1; i < count; ++i) {
        // Made dormant before it is hidden, so it can later be shown as a preview by activating
        // its object alone. The loop starts at 1: checkpoint 0 is left as the scene has it.
        if (Checkpoint* c = At(i)) {
            c->MakeDormant();
            c->GetGameObject().SetActive(false);
        }
    }
    currentCheckPoint = 0;
    PointArrowAt(At(0));
    if (Checkpoint* preview = At(1)) preview->GetGameObject().SetActive(true);
}

void LevelHandler::ProcessNextCheckPoint() {
    // With three checkpoints, the first call makes 1 live and shows 2, the second makes 2 live
    // with nothing left to preview, and a third sets the index to 3 and changes nothing else.
    ++currentCheckPoint;
    const int count = static_cast<int>(checkpoints.size());
    if (currentCheckPoint < count) {
        if (Checkpoint* next = At(currentCheckPoint)) {
            next->MakeLive();
            PointArrowAt(next);
        }
    }
    if (currentCheckPoint < count - 1)
        if (Checkpoint* preview = At(currentCheckPoint + 1)) preview->GetGameObject().SetActive(true);
}

// Gives nullptr for an index outside the route as well as for an empty entry.
Checkpoint* LevelHandler::At(int index) const {
    if (index < 0 || index >= static_cast<int>(checkpoints.size())) return nullptr;
    return checkpoints[static_cast<size_t>(index)].Get();
}

void LevelHandler::PointArrowAt(const Checkpoint* checkpoint) const {
    // With no arrow in the scene or no checkpoint, the arrow's destination stays as it was.
    if (DirectionArrow::ins && checkpoint) DirectionArrow::ins->destination = &checkpoint->GetTransform();
}

SKY_REGISTER(LevelHandler, sky::Component) {
    type.Static("ins", &LevelHandler::ins)
        .Field("checkpoints", &LevelHandler::checkpoints)
        .Field("currentCheckPoint", &LevelHandler::currentCheckPoint)
        .Op("ProcessNextCheckPoint", &LevelHandler::ProcessNextCheckPoint);
}

}  // namespace sky::game
