#pragma once
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/ModuleCatalog.h"

namespace sky::services {

/// What the analytics services accepted and rejected in this run, kept in memory and appended as
/// one JSON line each to `analytics.jsonl` in the data folder: buffered, written out at least once a
/// second of real time and when the run ends, and rotated to `analytics.jsonl.1` at a size limit so
/// the file cannot grow without bound.
class AnalyticsLog final : public RuntimeModule {
public:
    explicit AnalyticsLog(const ModuleConfig& config);
    ~AnalyticsLog() override;
    /// The running log; nullptr without a runtime.
    [[nodiscard]] static AnalyticsLog* TryGet() { return ModuleSlot<AnalyticsLog>::instance; }

    /// Records one event: `service` ("firebase", "bytebrew"), `kind` ("event", "custom", "ad", "fatal"),
    /// `name`, whether it was sent, the reason when not, and its parameters.
    void Record(const std::string& service, const std::string& kind, const std::string& name, bool sent,
                const std::string& reason, nlohmann::json params = nlohmann::json::object());
    /// The lines recorded in this run, oldest first (the last kMaxEntries at most).
    [[nodiscard]] const std::vector<nlohmann::json>& Entries() const { return entries_; }
    /// Writes the buffered lines out now.
    void Flush();
    /// Where the file is.
    [[nodiscard]] const std::filesystem::path& FilePath() const { return path_; }

    /// The file is moved aside once it holds this many bytes.
    static constexpr std::uintmax_t kRotateBytes = 4u << 20;
    static constexpr size_t kMaxEntries = 10000;

    void AfterUpdate(float dt) override;

private:
    std::filesystem::path path_;
    std::vector<nlohmann::json> entries_;
    std::string buffer_;
    double sinceFlush_ = 0;
    bool failed_ = false;  // one error line for a file that cannot be written
};

}  // namespace sky::services
