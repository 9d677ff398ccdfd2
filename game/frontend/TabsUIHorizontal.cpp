/*
 * Registers the row strip on top of TabsUI, adding no fields.
 */
#include "game/frontend/TabsUIHorizontal.h"

#include "engine/core/Register.h"

namespace sky::game {

SKY_REGISTER(TabsUIHorizontal, TabsUI) {}

}  // namespace sky::game
