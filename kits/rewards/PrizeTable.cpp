#include "kits/rewards/PrizeTable.h"

#include <fmt/format.h>

#include "engine/core/Register.h"

namespace sky::rewards {

bool PrizeTable::OnLoaded(std::string& error) {
    auto check = [&](const std::vector<Prize>& list, const char* name) {
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].amount < 0 || list[i].waitSeconds < 0) {
                error = fmt::format("{}[{}]: amount and waitSeconds must be 0 or more", name, i);
                return false;
            }
        }
        return true;
    };
    return check(prizes, "prizes") && check(dailyPrizes, "dailyPrizes");
}

SKY_RECORD(Prize) {
    type.Field("unit", &Prize::unit).Field("amount", &Prize::amount).Field("waitSeconds", &Prize::waitSeconds);
}

SKY_REGISTER(PrizeTable, sky::Asset) {
    type.Field("prizes", &PrizeTable::prizes).Field("dailyPrizes", &PrizeTable::dailyPrizes);
}

}  // namespace sky::rewards
