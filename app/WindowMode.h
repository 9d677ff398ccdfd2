#pragma once

namespace sky {

struct ProgramOptions;

/// Play in a window: the game from the first scene of the build order, on the wall clock, with
/// the keyboard, mouse and touch; or, with a screenshot file, a fixed number of frames on the
/// virtual clock and a PNG of the window (on SDL's offscreen driver when there is no display).
class WindowMode {
public:
    /// Runs until the window closes, `seconds` pass, or the screenshot is written; returns the exit
    /// code: 0 fine, 1 the screenshot could not be written, 2 no window or drawing could be made
    /// (one line on stderr saying so and how to play headless) or the first scene failed to load.
    static int Run(const ProgramOptions& options);
};

}  // namespace sky
