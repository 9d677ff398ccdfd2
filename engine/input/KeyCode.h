#pragma once
#include <cstdint>
#include <string_view>

#include "engine/core/Codec.h"

namespace sky {

/// Keys and mouse buttons. Files may name them ("F", "Space", "UpArrow", "Mouse0") or give the
/// integer; new keys go at the end so stored integers keep their meaning.
// clang-format off
enum class KeyCode : int {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Escape, Return, Tab, Backspace,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Mouse0, Mouse1, Mouse2,
    Count
};
// clang-format on

/// Number of key codes, None included.
inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

/// The key of that name, case-insensitive ("F", "space", "Alpha1" or "1", "Enter" for Return);
/// KeyCode::None when there is no such key.
[[nodiscard]] KeyCode KeyFromName(std::string_view name);
/// The key's name as KeyFromName reads it ("None" for None and unknown values).
[[nodiscard]] std::string_view KeyName(KeyCode key);

/// Keys travel as names ("F") and are read from names or integers.
template <>
struct Codec<KeyCode> {
    static bool Read(const nlohmann::json& j, KeyCode& out, LoadContext& ctx);
    static nlohmann::json Write(KeyCode key) { return std::string(KeyName(key)); }
    static std::string Name() { return "key"; }
};

}  // namespace sky
