#pragma once
#include <string>

namespace sky::rewards {
struct Prize;
}

namespace sky::game {

/// The running total of claimed timed and daily prizes in the persistent store.
class RewardTotal {
public:
    static inline const std::string Key = "MY_REWARD_KEY";

    /// Logs `prize` (claimed as `what`) and adds its amount to the total, saved at once; a
    /// missing prize is reported and adds nothing.
    static void Add(const rewards::Prize* prize, const std::string& what);
};

}  // namespace sky::game
