/*
 * Books a claimed prize by reading the stored total, adding the amount, writing the sum back and
 * saving. A null prize returns before the store is touched.
 */
#include "game/core/RewardTotal.h"

#include "engine/foundation/Log.h"
#include "engine/store/Store.h"
#include "kits/rewards/PrizeTable.h"

namespace sky::game {

void RewardTotal::Add(const rewards::Prize* prize, const std::string& what) {
    if (!prize) {
        Log::Warning("Rewards: no prize for {}; nothing added", what);
        return;
    }
    Log::Info("Rewards: {} claimed: {} {}", what, prize->amount, prize->unit);
    Store& store = Store::Get();
    store.SetInt(Key, store.GetInt(Key) + prize->amount);
    store.Save();
}

}  // namespace sky::game
