#pragma once
#include "app/Program.h"

namespace sky {

/// `skyhook demo`: plays the first missions of the Game scene end to end headless, with the inputs a
/// player would give (answer, accept; on the way to a far fight yank a car with the grapple and
/// drive another there; then walk to each enemy, claws first, punches while they refill), and
/// prints a timeline.
/// Exit code 0 once the mission is won and paid out, 1 with the reason when it is not won in time,
/// 2 when the data folder may not be used (see DemoDataDir) or the scene does not load.
class Demo {
public:
    /// Plays in a fresh store: in `options.dataDir` when given (never over a player's progress),
    /// else in a temporary folder removed afterwards.
    static int Run(const ProgramOptions& options, double timeLimitSeconds);
};

}  // namespace sky
