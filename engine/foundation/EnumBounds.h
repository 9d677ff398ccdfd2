#pragma once

namespace sky {

/// The values an enumeration read from a file may take. Declared next to the enumeration with
/// SKY_ENUM_RANGE (every value from first to last) or SKY_ENUM_FLAGS (any combination of bits);
/// the codec refuses an enumeration field whose enumeration declares neither.
struct EnumBounds {
    const char* name = "";
    int first = 0;
    int last = 0;
    /// Non-zero for a set of flags: every value whose bits are all among these.
    int flags = 0;

    /// True when `value` is one of the enumeration's values.
    [[nodiscard]] constexpr bool Contains(long long value) const {
        if (flags != 0) return value >= 0 && (value & ~static_cast<long long>(flags)) == 0;
        return value >= first && value <= last;
    }
};

}  // namespace sky

/// Declares that enumeration E takes every value from E::First to E::Last (found by the codec
/// through argument-dependent lookup, so it goes in E's own namespace).
#define SKY_ENUM_RANGE(E, First, Last)                                                    \
    [[maybe_unused]] constexpr ::sky::EnumBounds SkyEnumBounds(E) {                       \
        return {#E, static_cast<int>(E::First), static_cast<int>(E::Last), 0};            \
    }

/// Declares that enumeration E is a set of flags: any combination of the bits in `allBits`.
#define SKY_ENUM_FLAGS(E, allBits) \
    [[maybe_unused]] constexpr ::sky::EnumBounds SkyEnumBounds(E) { return {#E, 0, (allBits), (allBits)}; }
