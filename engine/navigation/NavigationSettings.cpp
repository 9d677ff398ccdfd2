/*
 * Reads navigation settings from JSON and refuses values outside the ranges the bake and crowd are
 * set up for. Load starts from the defaults, the codec fills the fields registered at the end and
 * then runs Validate, which records the first bad value in the load context. The caller receives
 * the new settings only when reading and validation both succeed.
 */
#include "engine/navigation/NavigationSettings.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/assets/Assets.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Register.h"

namespace sky {
namespace {

// Infinity would pass the comparison alone, hence the separate finite test. The result of FailAt
// is passed on as this check's failure, so callers can chain checks with ||.
bool Positive(LoadContext& ctx, const char* key, float value) {
    if (std::isfinite(value) && value > 0) return true;
    return ctx.FailAt(key, fmt::format("{} must be greater than 0", value));
}

// Zero is meaningful for these settings; farAvoidanceDistance 0, for example, keeps every agent's
// own avoidance everywhere.
bool NotNegative(LoadContext& ctx, const char* key, float value) {
    if (std::isfinite(value) && value >= 0) return true;
    return ctx.FailAt(key, fmt::format("{} must be 0 or more", value));
}

}  // namespace

void NavigationSettings::Validate(LoadContext& ctx) const {
    // The chain stops at the first failure, so a single error is recorded. It must come before the
    // checks below, which divide by cellSize and expect a finite agentRadius. The three
    // queryExtents components report under the same key.
    if (!Positive(ctx, "agentRadius", agentRadius) || !Positive(ctx, "agentHeight", agentHeight) ||
        !NotNegative(ctx, "agentMaxClimb", agentMaxClimb) || !Positive(ctx, "cellSize", cellSize) ||
        !Positive(ctx, "cellHeight", cellHeight) || !NotNegative(ctx, "minRegionArea", minRegionArea) ||
        !NotNegative(ctx, "mergeRegionArea", mergeRegionArea) ||
        !NotNegative(ctx, "maxEdgeLength", maxEdgeLength) || !Positive(ctx, "maxEdgeError", maxEdgeError) ||
        !NotNegative(ctx, "detailSampleDistance", detailSampleDistance) ||
        !NotNegative(ctx, "detailSampleMaxError", detailSampleMaxError) ||
        !Positive(ctx, "maxAgentRadius", maxAgentRadius) ||
        !NotNegative(ctx, "farAvoidanceDistance", farAvoidanceDistance) ||
        !Positive(ctx, "queryExtents", queryExtents.x) || !Positive(ctx, "queryExtents", queryExtents.y) ||
        !Positive(ctx, "queryExtents", queryExtents.z))
        return;
    // One else-if chain, so again only the first problem is reported. The slope test is negated to
    // catch NaN, as slope is not among the values tested above. The border check rounds up: radius
    // 0.4 with cells of 0.3 takes 2 cells, well under the 64 allowed by a tile of 128. The cell
    // count stays a float, so a huge radius cannot overflow an int.
    if (cellSize < kSmallestCell)
        ctx.FailAt("cellSize", fmt::format("{} must be {} or more", cellSize, kSmallestCell));
    else if (!(agentMaxSlope >= 0 && agentMaxSlope < 90))
        ctx.FailAt("agentMaxSlope", fmt::format("{} must be 0 to under 90 degrees", agentMaxSlope));
    else if (tileSize < 16 || tileSize > 1024)
        ctx.FailAt("tileSize", fmt::format("{} must be 16 to 1024 cells", tileSize));
    // Every tile is baked with a border of the agent's radius around it.
    else if (const float cells = std::ceil(agentRadius / cellSize); cells > static_cast<float>(tileSize / 2))
        ctx.FailAt("agentRadius", fmt::format("{} is {} cells of {}, more than half a tile of {} cells",
                                              agentRadius, cells, cellSize, tileSize));
    else if (bakeThreads < 0 || bakeThreads > 256)
        ctx.FailAt("bakeThreads", fmt::format("{} must be 0 (every core) to 256", bakeThreads));
    else if (maxAgents < 1 || maxAgents > 65536)
        ctx.FailAt("maxAgents", fmt::format("{} must be 1 to 65536", maxAgents));
    else if (partition != NavPartition::Watershed && partition != NavPartition::Monotone)
        ctx.FailAt("partition",
                   fmt::format("{} must be 0 (watershed) or 1 (monotone)", static_cast<int>(partition)));
    else if (areaNames.size() > kAreaCount)
        ctx.FailAt("areaNames", fmt::format("{} names given for {} areas", areaNames.size(), kAreaCount));
    else if (areaCosts.size() > kAreaCount)
        ctx.FailAt("areaCosts", fmt::format("{} costs given for {} areas", areaCosts.size(), kAreaCount));
    // Skipped after an earlier failure and ended by the first bad cost. Detour estimates the
    // remaining path cost from straight distance, so costs below 1 would make that estimate too
    // high and could hide the cheapest path.
    for (size_t i = 0; ctx.Ok() && i < areaCosts.size(); ++i) {
        if (std::isfinite(areaCosts[i]) && areaCosts[i] >= 1) continue;
        // Puts the list's name around the index, so the error points to the exact entry.
        LoadScope scope(ctx, "areaCosts");
        ctx.FailAt(std::to_string(i), fmt::format("cost {} must be 1 or more", areaCosts[i]));
    }
}

bool NavigationSettings::Load(const std::filesystem::path& file, NavigationSettings& out,
                              std::string& error) {
    // Reset first, so every failing return leaves the defaults rather than the caller's previous
    // values.
    out = NavigationSettings{};
    std::error_code ec;
    // With an error code, exists returns false instead of throwing, so a path that cannot be
    // checked is treated like a missing file and the defaults stand.
    if (!std::filesystem::exists(file, ec)) return true;
    nlohmann::json doc;
    if (!Assets::ParseFile(file, doc, error)) return false;
    LoadContext ctx(file.string());
    // Read into a separate record, because the codec may have filled some fields before it meets a
    // bad one; `out` is replaced only after success.
    NavigationSettings read;
    if (!Codec<NavigationSettings>::Read(doc, read, ctx)) {
        error = ctx.Error();
        return false;
    }
    out = std::move(read);
    return true;
}

// These strings are the JSON keys, and Validate repeats them in its errors, so a renamed key has
// to change in both places.
SKY_RECORD(NavigationSettings) {
    type.Field("agentRadius", &NavigationSettings::agentRadius)
        .Field("agentHeight", &NavigationSettings::agentHeight)
        .Field("agentMaxClimb", &NavigationSettings::agentMaxClimb)
        .Field("agentMaxSlope", &NavigationSettings::agentMaxSlope)
        .Field("cellSize", &NavigationSettings::cellSize)
        .Field("cellHeight", &NavigationSettings::cellHeight)
        .Field("tileSize", &NavigationSettings::tileSize)
        .Field("bakeThreads", &NavigationSettings::bakeThreads)
        .Field("minRegionArea", &NavigationSettings::minRegionArea)
        .Field("mergeRegionArea", &NavigationSettings::mergeRegionArea)
        .Field("maxEdgeLength", &NavigationSettings::maxEdgeLength)
        .Field("maxEdgeError", &NavigationSettings::maxEdgeError)
        .Field("detailSampleDistance", &NavigationSettings::detailSampleDistance)
        .Field("detailSampleMaxError", &NavigationSettings::detailSampleMaxError)
        .Field("partition", &NavigationSettings::partition)
        .Field("queryExtents", &NavigationSettings::queryExtents)
        .Field("maxAgents", &NavigationSettings::maxAgents)
        .Field("maxAgentRadius", &NavigationSettings::maxAgentRadius)
        .Field("farAvoidanceDistance", &NavigationSettings::farAvoidanceDistance)
        .Field("areaNames", &NavigationSettings::areaNames)
        .Field("areaCosts", &NavigationSettings::areaCosts);
}

}  // namespace sky
