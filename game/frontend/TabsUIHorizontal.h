#pragma once
#include "game/frontend/TabsUI.h"

namespace sky::game {

/// A tab strip laid out as a row; the direction matters only to the layout.
class TabsUIHorizontal final : public TabsUI {};

}  // namespace sky::game
