/*
 * Links tab buttons to content panels by child position. GetTabBtns, run from Start, checks the
 * layout, collects buttons and panels, gives each button a click listener with its index and shows
 * tab 0. A click then runs OnTabButtonClicked, which swaps the two panels, the two pictures and
 * the two buttons' interactable state before raising OnTabChange. The lists, the two sprites and
 * the current and previous indices are the state both methods share.
 */
#include "game/frontend/TabsUI.h"

#include "engine/core/Register.h"
#include "engine/foundation/Log.h"

namespace sky::game {
namespace {
// Two, because the active picture is read from button 0 and the inactive one from button 1.
constexpr int kMinTabs = 2;
}  // namespace

void TabsUI::OnEnable() {
    OnTabEnable.Invoke(current);
}

void TabsUI::Start() {
    GetTabBtns();
}

void TabsUI::GetTabBtns() {
    Transform& root = GetTransform();
    if (root.GetChildCount() < 2) {
        Log::Error("TabsUI \"{}\": needs a child for the contents and one for the buttons",
                   GetGameObject().GetPath());
        return;
    }
    Transform& contents = root.GetChild(0);
    Transform& buttons = root.GetChild(1);
    const int buttonCount = buttons.GetChildCount();
    const int contentCount = contents.GetChildCount();
    if (buttonCount != contentCount) {
        Log::Error(
            "!!Number of <b>[Buttons]</b> is not the same as <b>[Contents]</b> ({} buttons & {} Contents)",
            buttonCount, contentCount);
        return;
    }
    if (buttonCount < kMinTabs) {
        Log::Error("TabsUI \"{}\": {} tabs; a strip needs at least {}", GetGameObject().GetPath(),
                   buttonCount, kMinTabs);
        return;
    }
    // Buttons are gathered in a local list, so a faulty button found halfway leaves tabBtns and
    // every listener as they were.
    std::vector<Ref<TabButtonUI>> found;
    for (int i = 0; i < buttonCount; ++i) {
        auto* button = buttons.GetChild(i).GetGameObject().GetComponent<TabButtonUI>();
        if (!button || !button->uiButton || !button->uiImage) {
            Log::Error("TabsUI \"{}\": button {} has no TabButtonUI with a button and a picture",
                       GetGameObject().GetPath(), i);
            return;
        }
        found.emplace_back(button);
    }
    tabBtns = std::move(found);
    tabContent.clear();
    for (int i = 0; i < buttonCount; ++i) {
        Button& button = *tabBtns[static_cast<size_t>(i)]->uiButton;
        // Old bindings and listeners go first, so wiring the strip again does not make one click
        // run the handler twice.
        button.onClick.bindings.clear();
        button.onClick.RemoveAllListeners();
        // The index is captured by value: each button keeps its own number after the loop has
        // moved on.
        button.onClick.AddListener([this, i] { OnTabButtonClicked(i); });
        GameObject& panel = contents.GetChild(i).GetGameObject();
        tabContent.emplace_back(&panel);
        panel.SetActive(false);
    }
    current = previous = 0;
    // The pictures are read as they are now, so button 0 must be drawn active and button 1
    // inactive when this runs.
    spriteActive = tabBtns[0]->uiImage->sprite;
    spriteInactive = tabBtns[1]->uiImage->sprite;
    tabBtns[0]->uiButton->SetInteractable(false);
    tabContent[0]->SetActive(true);
}

void TabsUI::OnTabButtonClicked(int tabIndex) {
    // Returns before anything is touched, so choosing the shown tab raises no OnTabChange.
    if (tabIndex == current) return;
    if (tabIndex < 0 || tabIndex >= static_cast<int>(tabBtns.size()) ||
        tabIndex >= static_cast<int>(tabContent.size())) {
        Log::Warning("TabsUI \"{}\": no tab {} (the strip has {})", GetGameObject().GetPath(), tabIndex,
                     tabBtns.size());
        return;
    }
    // The old index must be saved before current is overwritten. With tab 0 shown and tab 2
    // clicked, previous becomes 0 and current 2, so panel 0 hides and panel 2 shows.
    previous = current;
    current = tabIndex;
    const auto prev = static_cast<size_t>(previous), cur = static_cast<size_t>(current);
    if (tabContent[prev]) tabContent[prev]->SetActive(false);
    if (tabContent[cur]) tabContent[cur]->SetActive(true);
    if (tabBtns[prev]) {
        if (tabBtns[prev]->uiImage) tabBtns[prev]->uiImage->sprite = spriteInactive;
        if (tabBtns[prev]->uiButton) tabBtns[prev]->uiButton->SetInteractable(true);
    }
    if (tabBtns[cur]) {
        if (tabBtns[cur]->uiImage) tabBtns[cur]->uiImage->sprite = spriteActive;
        if (tabBtns[cur]->uiButton) tabBtns[cur]->uiButton->SetInteractable(false);
    }
    // Raised last, so listeners find the panels, the buttons and current already switched.
    OnTabChange.Invoke(tabIndex);
}

SKY_REGISTER(TabsUI, sky::Component) {
    type.Field("OnTabChange", &TabsUI::OnTabChange)
        .Field("OnTabEnable", &TabsUI::OnTabEnable)
        .Field("themeColor", &TabsUI::themeColor)
        .Field("tabSpacing", &TabsUI::tabSpacing)
        .Field("tabBtns", &TabsUI::tabBtns)
        .Field("tabContent", &TabsUI::tabContent)
        .Field("spriteActive", &TabsUI::spriteActive)
        .Field("spriteInactive", &TabsUI::spriteInactive)
        .Field("current", &TabsUI::current)
        .Field("previous", &TabsUI::previous)
        .Op("OnTabButtonClicked", &TabsUI::OnTabButtonClicked)
        .Op("GetTabBtns", &TabsUI::GetTabBtns);
}

}  // namespace sky::game
