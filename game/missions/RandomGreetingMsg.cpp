/*
 * Draws one line from a configured list whenever the component is enabled and writes it into a
 * text element.
 */
#include "game/missions/RandomGreetingMsg.h"

#include "engine/core/Register.h"
#include "engine/foundation/Random.h"

namespace sky::game {

void RandomGreetingMsg::OnEnable() {
    // An empty list leaves the text as it was.
    if (!txtMsg || greetingMsg.empty()) return;
    txtMsg->text = greetingMsg[static_cast<size_t>(Random::Range(0, static_cast<int>(greetingMsg.size())))];
}

SKY_REGISTER(RandomGreetingMsg, sky::Component) {
    type.Field("txtMsg", &RandomGreetingMsg::txtMsg).Field("greetingMsg", &RandomGreetingMsg::greetingMsg);
}

}  // namespace sky::game
