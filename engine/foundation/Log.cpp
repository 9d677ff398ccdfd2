/*
 * Filters log lines by level, keeps the accepted ones in memory and prints them to stderr through
 * spdlog. Level, console switch, capture and logger live in one LogState built on first use. Write
 * is the one place that adds entries; the capture queries read what it stored, so lines it
 * filtered out are invisible to them.
 */
#include "engine/foundation/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace sky {
namespace {

struct LogState {
    Log::Level level = Log::Level::Info;
    bool console = true;
    std::vector<Log::Entry> captured;
    std::shared_ptr<spdlog::logger> logger;

    LogState() {
        logger = spdlog::stderr_color_mt("skyhook");
        logger->set_pattern("%^[%l]%$ %v");
        // The logger itself lets every level through, leaving the check in Write to decide.
        logger->set_level(spdlog::level::trace);
    }
};

LogState& State() {
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpd(Log::Level level) {
    switch (level) {
        case Log::Level::Debug: return spdlog::level::debug;
        case Log::Level::Info: return spdlog::level::info;
        case Log::Level::Warning: return spdlog::level::warn;
        case Log::Level::Error: return spdlog::level::err;
        case Log::Level::Off: return spdlog::level::off;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::Write(Level level, std::string_view line) {
    LogState& s = State();
    // Relies on Level being declared in rising severity. Off is tested separately because with the
    // threshold at Off, Off < Off is false.
    if (level < s.level || level == Level::Off) return;
    s.captured.push_back({level, std::string(line)});
    // The line is passed as an argument, so braces in it are not read as format fields.
    if (s.console) s.logger->log(ToSpd(level), "{}", line);
}

void Log::SetLevel(Level level) { State().level = level; }
Log::Level Log::GetLevel() { return State().level; }
void Log::SetConsole(bool on) { State().console = on; }

// Matching is case-sensitive, and `out` keeps its value when nothing matches.
bool Log::ParseLevel(std::string_view text, Level& out) {
    static constexpr std::pair<std::string_view, Level> kNames[] = {
        {"debug", Level::Debug}, {"info", Level::Info}, {"warning", Level::Warning},
        {"error", Level::Error}, {"off", Level::Off}};
    for (auto& [name, level] : kNames) {
        if (name == text) {
            out = level;
            return true;
        }
    }
    return false;
}

const std::vector<Log::Entry>& Log::Captured() { return State().captured; }
void Log::ClearCaptured() { State().captured.clear(); }

bool Log::Contains(std::string_view text) {
    for (const Entry& e : State().captured)
        if (e.text.find(text) != std::string::npos) return true;
    return false;
}

int Log::ErrorCount() {
    int n = 0;
    for (const Entry& e : State().captured) n += e.level == Level::Error ? 1 : 0;
    return n;
}

}  // namespace sky
