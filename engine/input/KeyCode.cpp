/*
 * Turns key names into KeyCode values and back through one table indexed by the enum's integer
 * value, so a key's place in the table must equal its number. The codec loads a key from a JSON
 * integer or name and leaves the output untouched when it fails.
 */
#include "engine/input/KeyCode.h"

#include <fmt/format.h>

#include <array>
#include <cctype>

namespace sky {
namespace {

// Same order as KeyCode.
// clang-format off
constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
    "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Space", "Escape", "Return", "Tab", "Backspace",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Mouse0", "Mouse1", "Mouse2",
};
// clang-format on

bool SameName(std::string_view a, std::string_view b) {
    // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
    // char can hold for non-ASCII bytes.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

KeyCode Offset(KeyCode first, int by) {
    return static_cast<KeyCode>(static_cast<int>(first) + by);
}

}  // namespace

KeyCode KeyFromName(std::string_view name) {
    // "7" becomes Alpha0 + 7 = Alpha7, which needs the ten digit codes to stay consecutive.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return Offset(KeyCode::Alpha0, name[0] - '0');
    if (SameName(name, "Enter")) return KeyCode::Return;
    // Starts past "None", so that name ends in the same result as an unknown one.
    for (int i = 1; i < kKeyCodeCount; ++i)
        if (SameName(name, kNames[static_cast<size_t>(i)])) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

std::string_view KeyName(KeyCode key) {
    const int i = static_cast<int>(key);
    return i > 0 && i < kKeyCodeCount ? kNames[static_cast<size_t>(i)] : kNames[0];
}

bool Codec<KeyCode>::Read(const nlohmann::json& j, KeyCode& out, LoadContext& ctx) {
    if (j.is_number_integer()) {
        int64_t v = 0;
        if (!ReadInteger(j, INT64_MIN, INT64_MAX, v, ctx)) return false;
        // Checked while still 64 bits wide, before the cast could cut a large number down to a
        // valid key. 0 passes as None.
        if (v < 0 || v >= kKeyCodeCount) return ctx.Fail(fmt::format("no key has the number {}", v));
        out = static_cast<KeyCode>(v);
        return true;
    }
    if (!j.is_string()) return ctx.Fail("expected a key name such as \"F\" or \"Space\"");
    const std::string name = j.get<std::string>();
    const KeyCode key = KeyFromName(name);
    // KeyFromName gives None for both "None" and a misspelt name; only the text tells them apart.
    if (key == KeyCode::None && !SameName(name, "None"))
        return ctx.Fail(fmt::format("unknown key \"{}\"", name));
    out = key;
    return true;
}

}  // namespace sky
