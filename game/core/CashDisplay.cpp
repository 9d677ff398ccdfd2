/*
 * Polls the stored balance when enabled and on every frame, and rewrites the text only when the
 * number has changed.
 */
#include "game/core/CashDisplay.h"

#include <string>

#include "engine/core/Register.h"
#include "engine/foundation/Log.h"
#include "game/core/GlobalValue.h"

namespace sky::game {

void CashDisplay::Awake() {
    if (!txtCash) txtCash = GetComponent<Text>();
    if (!txtCash) Log::Warning("CashDisplay \"{}\": no text to show the cash in", GetGameObject().GetPath());
}

void CashDisplay::Refresh() {
    if (!txtCash) return;
    const int cash = GlobalValue::GetCurrentAmount();
    // The initial INT_MIN differs from any ordinary balance, so the first refresh writes even a 0.
    if (cash == shown_) return;
    shown_ = cash;
    txtCash->text = std::to_string(cash);
}

SKY_REGISTER(CashDisplay, sky::Component) {
    type.Field("txtCash", &CashDisplay::txtCash);
}

}  // namespace sky::game
