#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace sky::services {

/// Every call the game made into the ad networks' SDKs, in order, as "SDK.Call(args)" with ad unit
/// ids and keys masked: what a scenario reads as `ads:`.
class AdCallLog {
public:
    /// Records one call; `unit` is masked, `extra` (positions, placements) written as given.
    static void Record(std::string_view sdk, std::string_view call, std::string_view unit = {},
                       std::string_view extra = {});
    /// The calls so far, oldest first.
    [[nodiscard]] static const std::vector<std::string>& Entries();
    /// Forgets the calls (a new run).
    static void Clear();
    /// What a unit id or key is written as wherever it could be read: "****", or "" when unset.
    [[nodiscard]] static std::string Mask(std::string_view secret);
};

}  // namespace sky::services
