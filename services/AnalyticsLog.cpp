#include "services/AnalyticsLog.h"

#include <cmath>
#include <ctime>
#include <fstream>
#include <system_error>

#include "engine/core/Time.h"
#include "engine/foundation/Log.h"
#include "engine/platform/DataFolder.h"

namespace sky::services {
namespace {

const bool kRegistered = ModuleCatalog::Add<AnalyticsLog>(ModuleOrder::kAnalyticsLog);
// Each event stands alone, so a second of buffering loses at most that second in a crash.
constexpr double kFlushSeconds = 1.0;

}  // namespace

AnalyticsLog::AnalyticsLog(const ModuleConfig& config)
    : path_((config.dataDir.empty() ? DataFolder::Default() : config.dataDir) / "analytics.jsonl") {}

AnalyticsLog::~AnalyticsLog() { Flush(); }

void AnalyticsLog::Record(const std::string& service, const std::string& kind, const std::string& name, bool sent,
                          const std::string& reason, nlohmann::json params) {
    // Seconds of the run's real time, to the millisecond, and the wall clock's date and time.
    const std::time_t wall = std::time(nullptr);
    char at[32] = {};
    std::tm utc{};
    gmtime_r(&wall, &utc);
    std::strftime(at, sizeof at, "%Y-%m-%dT%H:%M:%SZ", &utc);
    nlohmann::json line = {{"at", at}, {"time", std::round(Time::RealtimeSinceStartup() * 1000) / 1000},
                           {"service", service}, {"kind", kind}, {"name", name}, {"sent", sent}};
    if (!reason.empty()) line["reason"] = reason;
    if (!params.empty()) line["params"] = std::move(params);
    // Names and values come from the game and may hold anything: never throw on bad UTF-8.
    buffer_ += line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    buffer_ += '\n';
    // The file keeps everything; memory keeps the recent lines a scenario reads.
    if (entries_.size() >= kMaxEntries) entries_.erase(entries_.begin(), entries_.begin() + kMaxEntries / 2);
    entries_.push_back(std::move(line));
}

void AnalyticsLog::AfterUpdate(float) {
    sinceFlush_ += Time::UnscaledDeltaTime();
    if (sinceFlush_ >= kFlushSeconds) Flush();
}

void AnalyticsLog::Flush() {
    sinceFlush_ = 0;
    if (buffer_.empty() || failed_) return;
    std::error_code ec;
    std::filesystem::create_directories(path_.parent_path(), ec);
    if (std::filesystem::exists(path_, ec) && std::filesystem::file_size(path_, ec) >= kRotateBytes) {
        std::filesystem::path old = path_;
        old += ".1";
        std::filesystem::rename(path_, old, ec);
    }
    std::ofstream out(path_, std::ios::app | std::ios::binary);
    out << buffer_;
    out.flush();
    if (!out) {
        failed_ = true;
        Log::Error("analytics: cannot write {}; events stay in memory only", path_.string());
        return;
    }
    buffer_.clear();
}

}  // namespace sky::services
