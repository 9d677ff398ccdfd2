/*
 * Runs the stored callback; owned_ tells a dead owner from none.
 */
#include "game/ads/CompletionAction.h"

namespace sky::game {

bool CompletionAction::Invoke(bool value) const {
    if (!fn_ || (owned_ && !owner_)) return false;
    fn_(value);
    return true;
}

}  // namespace sky::game
