#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace sky::game {

class Checkpoint;

/// Runs a chain of checkpoints: the one to reach next is live, the one after it is shown dormant
/// as a preview, the others are hidden; the direction arrow points at the live one.
class LevelHandler final : public Component {
public:
    /// The scene's handler; the latest one created wins.
    static inline Ref<LevelHandler> ins;

    /// In route order; at least two.
    std::vector<Ref<Checkpoint>> checkpoints;
    /// Index of the checkpoint to reach next.
    int currentCheckPoint = 0;

    /// After a checkpoint was reached: makes the next one live and shows the one after it.
    void ProcessNextCheckPoint();
    /// Checks the configured values read from a file (the loader calls it before Awake).
    void Validate(LoadContext& ctx) override;

protected:
    void Awake() override;
    void Start() override;

private:
    [[nodiscard]] Checkpoint* At(int index) const;
    void PointArrowAt(const Checkpoint* checkpoint) const;
};

}  // namespace sky::game
