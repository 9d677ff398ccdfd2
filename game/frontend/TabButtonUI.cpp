/*
 * Fills in the parts of a tab button that were left unset and registers them by name.
 */
#include "game/frontend/TabButtonUI.h"

#include "engine/core/Register.h"

namespace sky::game {

void TabButtonUI::Awake() {
    // A part that is already set is kept; the lookup fills only an empty one.
    if (!uiButton) uiButton = GetComponent<Button>();
    if (!uiImage) uiImage = GetComponent<Image>();
    if (!uiLayoutElement) uiLayoutElement = GetComponent<UIRect>();
}

SKY_REGISTER(TabButtonUI, sky::Component) {
    type.Field("uiButton", &TabButtonUI::uiButton)
        .Field("uiImage", &TabButtonUI::uiImage)
        .Field("uiLayoutElement", &TabButtonUI::uiLayoutElement);
}

}  // namespace sky::game
