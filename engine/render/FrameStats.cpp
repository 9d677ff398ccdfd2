/*
 * Turns the gathered frame samples into percentiles, averages and one line of text. The time
 * queries share Percentile, each passing a small function that picks its cost from a sample. Costs
 * are stored in seconds and returned in milliseconds.
 */
#include "engine/render/FrameStats.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace sky {

// Sorts a copy, so the samples keep their order, but every query pays for a full sort.
template <class Get>
double FrameStats::Percentile(double fraction, Get get) const {
    if (samples_.empty()) return 0;
    std::vector<double> values;
    values.reserve(samples_.size());
    for (const FrameSample& s : samples_)
        values.push_back(get(s));
    std::sort(values.begin(), values.end());
    // Nearest rank: the smallest value with at least `fraction` of the frames at or below it.
    const double rank = std::ceil(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(values.size()));
    // Ranks count from 1, indices from 0: with 10 frames, 0.5 gives rank 5 and index 4, 0.95
    // rounds up to rank 10 and index 9. Fraction 0 gives rank 0, taken as the smallest value.
    const size_t index = rank < 1 ? 0 : static_cast<size_t>(rank) - 1;
    return values[std::min(index, values.size() - 1)] * 1000.0;
}

double FrameStats::GetFrameMs(double fraction) const {
    return Percentile(fraction, [](const FrameSample& s) { return s.frameSeconds; });
}

double FrameStats::GetDrawMs(double fraction) const {
    return Percentile(fraction, [](const FrameSample& s) { return s.drawSeconds; });
}

// Subtracts within each frame before sorting, so the game and drawing medians may come from
// different frames and need not add up to the frame median.
double FrameStats::GetGameMs(double fraction) const {
    return Percentile(fraction,
                      [](const FrameSample& s) { return std::max(0.0, s.frameSeconds - s.drawSeconds); });
}

double FrameStats::GetMeanDrawCalls() const {
    if (samples_.empty()) return 0;
    double sum = 0;
    for (const FrameSample& s : samples_)
        sum += s.drawCalls;
    return sum / static_cast<double>(samples_.size());
}

double FrameStats::GetMeanTriangles() const {
    if (samples_.empty()) return 0;
    double sum = 0;
    for (const FrameSample& s : samples_)
        sum += s.triangles;
    return sum / static_cast<double>(samples_.size());
}

std::string FrameStats::Describe() const {
    if (samples_.empty()) return "no frames drawn";
    return fmt::format(
        "{} frames: frame {:.2f} ms median, {:.2f} ms 95th percentile (game {:.2f} ms, drawing {:.2f} ms "
        "median); {:.1f} draw calls and {:.0f} triangles per frame",
        GetFrameCount(), GetFrameMs(0.5), GetFrameMs(0.95), GetGameMs(0.5), GetDrawMs(0.5),
        GetMeanDrawCalls(), GetMeanTriangles());
}

}  // namespace sky
