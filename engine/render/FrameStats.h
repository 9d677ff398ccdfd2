#pragma once
#include <string>
#include <vector>

namespace sky {

/// What one frame cost in the window.
struct FrameSample {
    /// Seconds the frame kept the CPU busy (game and drawing, without waiting for the next frame).
    double frameSeconds = 0;
    /// Of which drawing (world, HUD and handing the picture to the display).
    double drawSeconds = 0;
    int drawCalls = 0;
    int triangles = 0;
};

/// Frame costs gathered over a run, summed up for the --stats line.
class FrameStats {
public:
    void Add(const FrameSample& sample) { samples_.push_back(sample); }
    [[nodiscard]] int GetFrameCount() const { return static_cast<int>(samples_.size()); }
    /// The value below which `fraction` (0..1) of the frames' costs lie; 0 without frames.
    [[nodiscard]] double GetFrameMs(double fraction) const;
    [[nodiscard]] double GetDrawMs(double fraction) const;
    /// Game work: the frame's cost without the drawing.
    [[nodiscard]] double GetGameMs(double fraction) const;
    /// Draw calls and triangles per frame, on average.
    [[nodiscard]] double GetMeanDrawCalls() const;
    [[nodiscard]] double GetMeanTriangles() const;
    /// One readable line: medians, the 95th percentile frame, draw calls and triangles.
    [[nodiscard]] std::string Describe() const;

private:
    template <class Get>
    [[nodiscard]] double Percentile(double fraction, Get get) const;

    std::vector<FrameSample> samples_;
};

}  // namespace sky
