#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "engine/foundation/Color.h"
#include "engine/ui/Sprite.h"
#include "game/frontend/TabButtonUI.h"

namespace sky::game {

/// A strip of tab buttons, each with its content panel: exactly one panel shows, and its button is
/// drawn active and cannot be pressed. Child 0 of the strip holds the panels, child 1 the buttons;
/// the counts are equal and at least 2.
class TabsUI : public Component {
public:
    /// Raised with the new index when the player switches tabs.
    Event<int> OnTabChange;
    /// Raised with the current index each time the strip is activated.
    Event<int> OnTabEnable;
    /// Layout colour for building the strip by hand; not used while playing.
    Color themeColor{0.5f, 0.5f, 0.5f, 1};
    /// Layout spacing for building the strip by hand; not used while playing.
    float tabSpacing = 2;
    /// The buttons, found at start in child order.
    std::vector<Ref<TabButtonUI>> tabBtns;
    /// The panels, found at start in child order.
    std::vector<Ref<GameObject>> tabContent;
    /// Taken at start from the first and the second button's picture.
    Ref<Sprite> spriteActive;
    Ref<Sprite> spriteInactive;
    int current = 0;
    int previous = 0;

    /// Switches to a tab; the shown one, or an index past the tabs, changes nothing.
    void OnTabButtonClicked(int tabIndex);
    /// Wires the buttons to their panels and shows the first tab; a layout that breaks the rules
    /// above is reported and left unwired.
    void GetTabBtns();

protected:
    void OnEnable() override;
    void Start() override;
};

}  // namespace sky::game
