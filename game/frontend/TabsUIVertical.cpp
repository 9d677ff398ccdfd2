/*
 * Registers the column strip on top of TabsUI, adding no fields.
 */
#include "game/frontend/TabsUIVertical.h"

#include "engine/core/Register.h"

namespace sky::game {

SKY_REGISTER(TabsUIVertical, TabsUI) {}

}  // namespace sky::game
