#pragma once
#include "game/frontend/TabsUI.h"

namespace sky::game {

/// A tab strip laid out as a column; the direction matters only to the layout.
class TabsUIVertical final : public TabsUI {};

}  // namespace sky::game
