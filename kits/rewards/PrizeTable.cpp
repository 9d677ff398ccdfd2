/*
 * Rejects prize tables with negative amounts or waits and registers the fields the prizes are read
 * into.
 */
#include "kits/rewards/PrizeTable.h"

#include <fmt/format.h>

#include "engine/core/Register.h"

namespace sky::rewards {

void PrizeTable::Validate(LoadContext& ctx) {
    for (const auto& [list, name] : {std::pair{&prizes, "prizes"}, std::pair{&dailyPrizes, "dailyPrizes"}}) {
        // Once the context is no longer Ok, the remaining entries of both lists are skipped.
        for (size_t i = 0; ctx.Ok() && i < list->size(); ++i) {
            const Prize& prize = (*list)[i];
            // Zero passes. An amount of -5 in the third daily prize is reported at
            // "dailyPrizes/2/amount", and its wait is then not looked at.
            if (prize.amount < 0)
                ctx.FailAt(fmt::format("{}/{}/amount", name, i), fmt::format("{} must be 0 or more", prize.amount));
            else if (prize.waitSeconds < 0)
                ctx.FailAt(fmt::format("{}/{}/waitSeconds", name, i),
                           fmt::format("{} must be 0 or more", prize.waitSeconds));
        }
    }
}

SKY_RECORD(Prize) {
    type.Field("unit", &Prize::unit).Field("amount", &Prize::amount).Field("waitSeconds", &Prize::waitSeconds);
}

SKY_REGISTER(PrizeTable, sky::Asset) {
    type.Field("prizes", &PrizeTable::prizes).Field("dailyPrizes", &PrizeTable::dailyPrizes);
}

}  // namespace sky::rewards
