#pragma once

namespace sky {

struct ProgramOptions;

/// `skyhook check-layout`: shows every screen of every scene in the build order, one window or
/// pop-up at a time (the HUD in play, the phone call and the offer of each mission, each running
/// mission, the reached goal, pause, success, failure, the car-delivery offer, each tutorial step,
/// loading, and any other panel the scenes hold), headless, at 16:9, 19.5:9, 4:3 and portrait
/// 9:19.5, and once more as `--phone` plays (touch controls only, at its landscape shape), and
/// runs LayoutAudit on each with the hero's figure kept clear. Text is measured with
/// TextLayout's fixed-advance model of the drawn font.
class LayoutCheck {
public:
    /// Prints one line per problem ("scene / screen / size: what"), then a summary; returns 0 when
    /// every screen passes, 1 when some do not, 2 when a scene or the build order cannot be loaded.
    static int Run(const ProgramOptions& options);
};

}  // namespace sky
