#include "engine/input/KeyCode.h"

#include <SDL2/SDL_keycode.h>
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
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return Offset(KeyCode::Alpha0, name[0] - '0');
    if (SameName(name, "Enter")) return KeyCode::Return;
    for (int i = 1; i < kKeyCodeCount; ++i)
        if (SameName(name, kNames[static_cast<size_t>(i)])) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

std::string_view KeyName(KeyCode key) {
    const int i = static_cast<int>(key);
    return i > 0 && i < kKeyCodeCount ? kNames[static_cast<size_t>(i)] : kNames[0];
}

KeyCode KeyFromSdl(int32_t k) {
    if (k >= SDLK_a && k <= SDLK_z) return Offset(KeyCode::A, k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return Offset(KeyCode::Alpha0, k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return Offset(KeyCode::F1, k - SDLK_F1);
    switch (k) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        default:
            return KeyCode::None;
    }
}

bool Codec<KeyCode>::Read(const nlohmann::json& j, KeyCode& out, LoadContext& ctx) {
    if (j.is_number_integer()) {
        int64_t v = 0;
        if (!ReadInteger(j, INT64_MIN, INT64_MAX, v, ctx)) return false;
        if (v < 0 || v >= kKeyCodeCount) return ctx.Fail(fmt::format("no key has the number {}", v));
        out = static_cast<KeyCode>(v);
        return true;
    }
    if (!j.is_string()) return ctx.Fail("expected a key name such as \"F\" or \"Space\"");
    const std::string name = j.get<std::string>();
    const KeyCode key = KeyFromName(name);
    if (key == KeyCode::None && !SameName(name, "None"))
        return ctx.Fail(fmt::format("unknown key \"{}\"", name));
    out = key;
    return true;
}

}  // namespace sky
