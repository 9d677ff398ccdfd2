#pragma once
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace sky::rewards {

/// One prize: a unit name ("Coins", "Gems" ...) and an amount.
struct Prize {
    std::string unit;
    int amount = 0;
    /// Timed prizes: seconds of real time between two claims.
    float waitSeconds = 0;
};

/// The prizes the timed and daily rewards hand out.
class PrizeTable final : public Asset {
public:
    std::vector<Prize> prizes;
    /// Day 1 is entry 0; days past the end repeat the last entry.
    std::vector<Prize> dailyPrizes;

    /// Checks the values read from the file (the loader calls it once they are all in).
    void Validate(LoadContext& ctx) override;
};

}  // namespace sky::rewards
