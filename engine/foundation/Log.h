#pragma once
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace sky {

/// Development log: leveled lines through spdlog, with an in-memory capture that tests and
/// scenarios match exactly.
class Log {
public:
    enum class Level { Debug, Info, Warning, Error, Off };

    /// Writes one line at the given level.
    static void Write(Level level, std::string_view line);
    static void Info(std::string_view line) { Write(Level::Info, line); }
    static void Warning(std::string_view line) { Write(Level::Warning, line); }
    static void Error(std::string_view line) { Write(Level::Error, line); }
    static void Debug(std::string_view line) { Write(Level::Debug, line); }

    template <class... A>
    static void Info(fmt::format_string<A...> f, A&&... a) { Info(fmt::format(f, std::forward<A>(a)...)); }
    template <class... A>
    static void Warning(fmt::format_string<A...> f, A&&... a) { Warning(fmt::format(f, std::forward<A>(a)...)); }
    template <class... A>
    static void Error(fmt::format_string<A...> f, A&&... a) { Error(fmt::format(f, std::forward<A>(a)...)); }

    /// Lines below this level are neither printed nor captured.
    static void SetLevel(Level level);
    [[nodiscard]] static Level GetLevel();
    /// Parses "debug", "info", "warning", "error" or "off"; false when the text is none of them.
    [[nodiscard]] static bool ParseLevel(std::string_view text, Level& out);
    /// Printing to the terminal can be switched off (tests keep the capture only).
    static void SetConsole(bool on);

    struct Entry {
        Level level;
        std::string text;
    };
    /// Every line written since the last ClearCaptured, in order.
    [[nodiscard]] static const std::vector<Entry>& Captured();
    static void ClearCaptured();
    /// True when some captured line contains the text.
    [[nodiscard]] static bool Contains(std::string_view text);
    /// Number of captured lines at Error level.
    [[nodiscard]] static int ErrorCount();
};

}  // namespace sky
